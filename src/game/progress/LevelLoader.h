#pragma once
// The progress record: a private scratch copy of the progress keys in the integer store.
// Every component that uses progress owns one (as a field initialised with the component) and
// loads a key just before reading it, saves it just after changing it. The store is the only
// shared truth: the last save wins.
//
// Load: if the store has the key, the field takes the stored value; otherwise it is left as it is.
// Save: writes the field to the store, unconditionally.

#include <cstdint>

namespace holdout {

class Component;
class Store;

class LevelLoader {
public:
    // Bound to the store of the owning component's scene (looked up at each access, so the record
    // can be built as a field initialiser before the component is placed in a scene).
    explicit LevelLoader(const Component* owner) : owner_(owner) {}
    // Bound to a store directly (tests).
    explicit LevelLoader(Store& store) : store_(&store) {}

    int32_t city = 0;
    int32_t kill = 0;
    int32_t day = 0;
    int32_t tut = 0;
    int32_t wood = 15;
    int32_t metal = 0;
    int32_t glass = 0;
    int32_t aid = 0;
    int32_t gasoline = 0;
    int32_t shield = 0;
    int32_t scaffold = 0;
    int32_t scaffold1 = 0;
    int32_t doghouse = 0;
    int32_t pistolAmmo = 10;
    int32_t assaultAmmo = 32;
    int32_t shotgunAmmo = 0;
    int32_t curGun = 0;
    int32_t gun1 = 0;
    int32_t gun2 = 0;
    int32_t flamethrower = 0;
    int32_t closegun = 0;
    int32_t capacity = 1;
    int32_t dog1 = 0;
    int32_t dog2 = 0;
    int32_t dog3 = 0;
    int32_t dog4 = 0;
    int32_t dog5 = 0;
    int32_t dog6 = 0;

    void LoadTut();
    void SaveTut();
    void LoadCity();
    void SaveCity();
    void LoadKill();
    void Savekill();
    void LoadDay();
    void SaveDay();
    void LoadCap();
    void SaveCap();
    void LoadFT();
    void SaveFT();
    void Loaddog1();
    void Savedog1();
    void Loaddog2();
    void Savedog2();
    void Loaddog3();
    void Savedog3();
    void Loaddog4();
    void Savedog4();
    void Loaddog5();
    void Savedog5();
    void Loaddog6();
    void Savedog6();
    void LoadWood();
    void SaveWood();
    void LoadMetal();
    void SaveMetal();
    void Loadglass();
    void Saveglass();
    void Loadgasoline();
    void Savegasoline();
    void Loadaid();
    void Saveaid();
    void Loadshield();
    void Saveshield();
    void LoadScaffold();
    void SaveScaffold();
    void LoadScaffold1();
    void SaveScaffold1();
    void loaddoghouse();
    void Savedoghouse();
    void LoadcurGun();
    void SavecurGun();
    void Loadclosegun();
    void Saveclosegun();
    void Loadgun1();
    void Savegun1();
    void Loadgun2();
    void Savegun2();
    void LoadPistolAmmo();
    void SavePistolAmmo();
    void LoadassaultAmmo();
    void SaveassaultAmmo();
    void LoadshotgunAmmo();
    void SaveshotgunAmmo();

private:
    Store& store() const;
    void load(const char* key, int32_t& field) const;
    void save(const char* key, int32_t field) const;

    const Component* owner_ = nullptr;
    Store* store_ = nullptr;
};

}  // namespace holdout
