#include "game/progress/LevelLoader.h"

#include "engine/prefs/Store.h"
#include "engine/scene/Scene.h"

namespace holdout {

Store& LevelLoader::store() const { return store_ ? *store_ : owner_->scene().prefs(); }

void LevelLoader::load(const char* key, int32_t& field) const {
    Store& s = store();
    if (s.has(key)) field = s.get(key);
}

void LevelLoader::save(const char* key, int32_t field) const { store().set(key, field); }

void LevelLoader::LoadTut() { load("tut", tut); }
void LevelLoader::SaveTut() { save("tut", tut); }
void LevelLoader::LoadCity() { load("city", city); }
void LevelLoader::SaveCity() { save("city", city); }
void LevelLoader::LoadKill() { load("kill", kill); }
void LevelLoader::Savekill() { save("kill", kill); }
void LevelLoader::LoadDay() { load("day", day); }
void LevelLoader::SaveDay() { save("day", day); }
void LevelLoader::LoadCap() { load("capacity", capacity); }
void LevelLoader::SaveCap() { save("capacity", capacity); }
void LevelLoader::LoadFT() { load("flamethrower", flamethrower); }
void LevelLoader::SaveFT() { save("flamethrower", flamethrower); }
void LevelLoader::Loaddog1() { load("dog1", dog1); }
void LevelLoader::Savedog1() { save("dog1", dog1); }
void LevelLoader::Loaddog2() { load("dog2", dog2); }
void LevelLoader::Savedog2() { save("dog2", dog2); }
void LevelLoader::Loaddog3() { load("dog3", dog3); }
void LevelLoader::Savedog3() { save("dog3", dog3); }
void LevelLoader::Loaddog4() { load("dog4", dog4); }
void LevelLoader::Savedog4() { save("dog4", dog4); }
void LevelLoader::Loaddog5() { load("dog5", dog5); }
void LevelLoader::Savedog5() { save("dog5", dog5); }
void LevelLoader::Loaddog6() { load("dog6", dog6); }
void LevelLoader::Savedog6() { save("dog6", dog6); }
void LevelLoader::LoadWood() { load("wood", wood); }
void LevelLoader::SaveWood() { save("wood", wood); }
void LevelLoader::LoadMetal() { load("metal", metal); }
void LevelLoader::SaveMetal() { save("metal", metal); }
void LevelLoader::Loadglass() { load("glass", glass); }
void LevelLoader::Saveglass() { save("glass", glass); }
void LevelLoader::Loadgasoline() { load("gasoline", gasoline); }
void LevelLoader::Savegasoline() { save("gasoline", gasoline); }
void LevelLoader::Loadaid() { load("aid", aid); }
void LevelLoader::Saveaid() { save("aid", aid); }
void LevelLoader::Loadshield() { load("shield", shield); }
void LevelLoader::Saveshield() { save("shield", shield); }
void LevelLoader::LoadScaffold() { load("scaffold", scaffold); }
void LevelLoader::SaveScaffold() { save("scaffold", scaffold); }
void LevelLoader::LoadScaffold1() { load("scaffold1", scaffold1); }
void LevelLoader::SaveScaffold1() { save("scaffold1", scaffold1); }
void LevelLoader::loaddoghouse() { load("doghouse", doghouse); }
void LevelLoader::Savedoghouse() { save("doghouse", doghouse); }
void LevelLoader::LoadcurGun() { load("curGun", curGun); }
void LevelLoader::SavecurGun() { save("curGun", curGun); }
void LevelLoader::Loadclosegun() { load("closegun", closegun); }
void LevelLoader::Saveclosegun() { save("closegun", closegun); }
void LevelLoader::Loadgun1() { load("gun1", gun1); }
void LevelLoader::Savegun1() { save("gun1", gun1); }
void LevelLoader::Loadgun2() { load("gun2", gun2); }
void LevelLoader::Savegun2() { save("gun2", gun2); }
void LevelLoader::LoadPistolAmmo() { load("pistolAmmo", pistolAmmo); }
void LevelLoader::SavePistolAmmo() { save("pistolAmmo", pistolAmmo); }
void LevelLoader::LoadassaultAmmo() { load("assaultAmmo", assaultAmmo); }
void LevelLoader::SaveassaultAmmo() { save("assaultAmmo", assaultAmmo); }
void LevelLoader::LoadshotgunAmmo() { load("shotgunAmmo", shotgunAmmo); }
void LevelLoader::SaveshotgunAmmo() { save("shotgunAmmo", shotgunAmmo); }

}  // namespace holdout
