#pragma once
// The progress record: a private scratch copy of the progress keys in the integer store.
// Every component that uses progress owns one (as a field initialised with the component) and
// loads a key just before reading it, saves it just after changing it. The store is the only
// shared truth: the last save wins.
//
// Load: if the store has the key, the field takes the stored value; otherwise it is left as it is.
// Save: writes the field to the store, unconditionally.
//
// The keys are one table (LevelLoader.cpp): each key's name in the store, its default, its field and
// the range the game keeps it in. The named operations (LoadWood, Savekill, loaddoghouse, ...) are the game's
// names for the load and the save of one key; load(Key), save(Key) and raise(Key, delta) serve code that
// picks a key by data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace holdout {

class Component;
class Store;

class LevelLoader {
public:
    // The keys, in the order of the fields.
    enum class Key : uint8_t {
        city,
        kill,
        day,
        tut,
        wood,
        metal,
        glass,
        aid,
        gasoline,
        shield,
        scaffold,
        scaffold1,
        doghouse,
        pistolAmmo,
        assaultAmmo,
        shotgunAmmo,
        curGun,
        gun1,
        gun2,
        flamethrower,
        closegun,
        capacity,
        dog1,
        dog2,
        dog3,
        dog4,
        dog5,
        dog6
    };
    static constexpr size_t kKeyCount = 28;
    // The key's name in the store (the field's name).
    static const char* name(Key k);

    // The dogs of the shop, numbered 1 to 6, each own the key "dog1" ... "dog6".
    static constexpr int kShopDogs = 6;
    // The key of dog number `dognum`; none for a number outside 1..6.
    static std::optional<Key> dogKey(int32_t dognum);

    // Bound to the store of the owning component's scene (looked up at each access, so the record
    // can be built as a field initialiser before the component is placed in a scene).
    explicit LevelLoader(const Component* owner);
    // Bound to a store directly (tests).
    explicit LevelLoader(Store& store);

    // Each field starts at its key's default.
    int32_t city;
    int32_t kill;
    int32_t day;
    int32_t tut;
    int32_t wood;
    int32_t metal;
    int32_t glass;
    int32_t aid;
    int32_t gasoline;
    int32_t shield;
    int32_t scaffold;
    int32_t scaffold1;
    int32_t doghouse;
    int32_t pistolAmmo;
    int32_t assaultAmmo;
    int32_t shotgunAmmo;
    int32_t curGun;
    int32_t gun1;
    int32_t gun2;
    int32_t flamethrower;
    int32_t closegun;
    int32_t capacity;
    int32_t dog1;
    int32_t dog2;
    int32_t dog3;
    int32_t dog4;
    int32_t dog5;
    int32_t dog6;

    int32_t& field(Key k);
    // Loads the key and returns its field.
    int32_t load(Key k);
    void save(Key k);
    // Load, add `delta` (stopping at the ends of the 32-bit range), save: one key raised or lowered.
    void raise(Key k, int64_t delta);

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

    // ---- ranges
    // The game itself writes every key only inside its range; a save from elsewhere may hold anything.
    // Some ranges end where the content says: the number of cities (the player's start points) and
    // the length of the gun holder's gun list. 0 where the scene has no such list: no upper end then.
    struct ContentLimits {
        int32_t cities = 0;
        int32_t guns = 0;
    };
    struct Correction {
        Key key;
        int32_t was;
        int32_t now;
    };
    // Moves every stored key that lies outside its range to the nearer end of it and leaves all other
    // keys as they are; returns what it changed, in key order. Run before anything reads the keys.
    static std::vector<Correction> correct(Store& store, const ContentLimits& limits);

private:
    Store& store() const;
    void setDefaults();

    const Component* owner_ = nullptr;
    Store* store_ = nullptr;
};

}  // namespace holdout
