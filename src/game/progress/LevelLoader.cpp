/*
 * Holds the table of progress keys and the code that moves their values between a record's fields
 * and the integer store. Each Key value doubles as a row number in that table, so loading, saving,
 * raising and the named operations all find a key's name and field by one lookup. Defaults go into
 * the fields alone; the store changes when a key is saved or raised, or when correct brings stored
 * values into range, which leaves the records' fields as they were.
 */
#include "game/progress/LevelLoader.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "engine/math/Saturating.h"
#include "engine/prefs/Store.h"
#include "engine/scene/Scene.h"

namespace holdout {

namespace {

using Key = LevelLoader::Key;

// Where a key's range ends above: nowhere short of the 32-bit range, at 1 (a yes or no), or below
// the number of the content's cities or guns.
enum class Upper : uint8_t { None, One, Cities, Guns };

// One row of the table. The member pointer lets the same code reach the right field in whichever
// record it runs on; a new key needs a field, a Key value, a row and a higher kKeyCount.
struct KeyEntry {
    Key key;
    const char* name;
    int32_t byDefault;
    int32_t LevelLoader::*field;
    // Inclusive, and it must not exceed what highest() can return for the row, because std::clamp
    // needs its low end at or below its high end. A min of 1 with Upper::Guns would break that for
    // a list of one gun.
    int32_t min;
    Upper upper;
};

// The progress keys: the name each is stored under, the value a fresh game starts with, its field,
// and its range. Counts and materials are 0 and up; so are the tutorial stage (raised by 1 or reset
// to 0; above 6 it reads as 6), the scaffold chains (the highest number built) and the dog-house
// builds. Owning a gun or a dog is 0 or 1. The carrying capacity is 1 and up: below 1 no box could
// ever be looted. The city and the gun in hand index the content's lists.
constexpr KeyEntry kKeys[] = {
    {Key::city, "city", 0, &LevelLoader::city, 0, Upper::Cities},
    {Key::kill, "kill", 0, &LevelLoader::kill, 0, Upper::None},
    {Key::day, "day", 0, &LevelLoader::day, 0, Upper::None},
    {Key::tut, "tut", 0, &LevelLoader::tut, 0, Upper::None},
    {Key::wood, "wood", 15, &LevelLoader::wood, 0, Upper::None},
    {Key::metal, "metal", 0, &LevelLoader::metal, 0, Upper::None},
    {Key::glass, "glass", 0, &LevelLoader::glass, 0, Upper::None},
    {Key::aid, "aid", 0, &LevelLoader::aid, 0, Upper::None},
    {Key::gasoline, "gasoline", 0, &LevelLoader::gasoline, 0, Upper::None},
    {Key::shield, "shield", 0, &LevelLoader::shield, 0, Upper::None},
    {Key::scaffold, "scaffold", 0, &LevelLoader::scaffold, 0, Upper::None},
    {Key::scaffold1, "scaffold1", 0, &LevelLoader::scaffold1, 0, Upper::None},
    {Key::doghouse, "doghouse", 0, &LevelLoader::doghouse, 0, Upper::None},
    {Key::pistolAmmo, "pistolAmmo", 10, &LevelLoader::pistolAmmo, 0, Upper::None},
    {Key::assaultAmmo, "assaultAmmo", 32, &LevelLoader::assaultAmmo, 0, Upper::None},
    {Key::shotgunAmmo, "shotgunAmmo", 0, &LevelLoader::shotgunAmmo, 0, Upper::None},
    {Key::curGun, "curGun", 0, &LevelLoader::curGun, 0, Upper::Guns},
    {Key::gun1, "gun1", 0, &LevelLoader::gun1, 0, Upper::One},
    {Key::gun2, "gun2", 0, &LevelLoader::gun2, 0, Upper::One},
    {Key::flamethrower, "flamethrower", 0, &LevelLoader::flamethrower, 0, Upper::One},
    {Key::closegun, "closegun", 0, &LevelLoader::closegun, 0, Upper::Guns},
    {Key::capacity, "capacity", 1, &LevelLoader::capacity, 1, Upper::None},
    {Key::dog1, "dog1", 0, &LevelLoader::dog1, 0, Upper::One},
    {Key::dog2, "dog2", 0, &LevelLoader::dog2, 0, Upper::One},
    {Key::dog3, "dog3", 0, &LevelLoader::dog3, 0, Upper::One},
    {Key::dog4, "dog4", 0, &LevelLoader::dog4, 0, Upper::One},
    {Key::dog5, "dog5", 0, &LevelLoader::dog5, 0, Upper::One},
    {Key::dog6, "dog6", 0, &LevelLoader::dog6, 0, Upper::One},
};

// Evaluated at compile time by the static_assert below. The loop catches a row out of place; the
// size test after it catches rows missing at the end, which the loop alone would let through.
constexpr bool inKeyOrder() {
    for (size_t i = 0; i < std::size(kKeys); ++i)
        if (kKeys[i].key != static_cast<Key>(i)) return false;
    return std::size(kKeys) == LevelLoader::kKeyCount;
}
static_assert(inKeyOrder(), "one row per key, in the order of LevelLoader::Key");

const KeyEntry& entry(Key k) { return kKeys[static_cast<size_t>(k)]; }

// The largest value allowed, inclusive. A count becomes its last index, so 4 cities give 3. A
// count of 0 or less gives the top of the 32-bit range and not -1, which would lie below the min
// of 0.
int32_t highest(Upper upper, const LevelLoader::ContentLimits& limits) {
    constexpr int32_t kNoEnd = std::numeric_limits<int32_t>::max();
    auto below = [](int32_t count) { return count > 0 ? count - 1 : kNoEnd; };
    switch (upper) {
        case Upper::One:
            return 1;
        case Upper::Cities:
            return below(limits.cities);
        case Upper::Guns:
            return below(limits.guns);
        case Upper::None:
            break;
    }
    return kNoEnd;
}

}  // namespace

const char* LevelLoader::name(Key k) { return entry(k).name; }

// Counts on from Key::dog1, so the six dog keys must stay adjacent and in order in the enum. Dog 3
// gives 22 + 3 - 1 = 24, which is Key::dog3.
std::optional<Key> LevelLoader::dogKey(int32_t dognum) {
    if (dognum < 1 || dognum > kShopDogs) return std::nullopt;
    return static_cast<Key>(static_cast<int>(Key::dog1) + dognum - 1);
}

// The fields have no initialisers of their own, so both constructors must call setDefaults before
// a field is read. The record does not own the component or store it points to, which has to
// outlive its use.
LevelLoader::LevelLoader(const Component* owner) : owner_(owner) { setDefaults(); }
LevelLoader::LevelLoader(Store& store) : store_(&store) { setDefaults(); }

void LevelLoader::setDefaults() {
    for (const KeyEntry& e : kKeys) this->*e.field = e.byDefault;
}

Store& LevelLoader::store() const { return store_ ? *store_ : owner_->scene().prefs(); }

int32_t& LevelLoader::field(Key k) { return this->*entry(k).field; }

// A missing key differs from a stored 0: with no "wood" in the store a new record keeps 15, while
// a stored 0 replaces it. The value is not checked against the key's range here.
int32_t LevelLoader::load(Key k) {
    const Store& s = store();
    if (s.has(name(k))) field(k) = s.get(name(k));
    return field(k);
}

void LevelLoader::save(Key k) { store().set(name(k), field(k)); }

// Loads first so that the sum starts from the shared value and not from an old copy: with 15 in
// the field and 40 in the store, raising by 5 saves 45, not 20. The key's own range is not
// applied, so keeping within it is up to the caller.
void LevelLoader::raise(Key k, int64_t delta) {
    load(k);
    field(k) = saturatingAdd(field(k), delta);
    save(k);
}

std::vector<LevelLoader::Correction> LevelLoader::correct(Store& store, const ContentLimits& limits) {
    std::vector<Correction> corrected;
    for (const KeyEntry& e : kKeys) {
        // A key that was never saved stays absent, so that loading it still leaves the default in
        // a new record.
        if (!store.has(e.name)) continue;
        const int32_t was = store.get(e.name);
        // With 4 cities a stored city of 9 becomes 3, and a stored capacity of 0 becomes 1. With a
        // gun count of 0 a curGun of 9 stays, but -2 still becomes 0.
        const int32_t now = std::clamp(was, e.min, highest(e.upper, limits));
        if (now == was) continue;
        store.set(e.name, now);
        corrected.push_back({e.key, was, now});
    }
    return corrected;
}

// Each pair below passes one fixed key and drops the value load returns, so callers read the field
// afterwards. LoadCap and SaveCap use capacity; LoadFT and SaveFT use flamethrower.
void LevelLoader::LoadTut() { load(Key::tut); }
void LevelLoader::SaveTut() { save(Key::tut); }
void LevelLoader::LoadCity() { load(Key::city); }
void LevelLoader::SaveCity() { save(Key::city); }
void LevelLoader::LoadKill() { load(Key::kill); }
void LevelLoader::Savekill() { save(Key::kill); }
void LevelLoader::LoadDay() { load(Key::day); }
void LevelLoader::SaveDay() { save(Key::day); }
void LevelLoader::LoadCap() { load(Key::capacity); }
void LevelLoader::SaveCap() { save(Key::capacity); }
void LevelLoader::LoadFT() { load(Key::flamethrower); }
void LevelLoader::SaveFT() { save(Key::flamethrower); }
void LevelLoader::Loaddog1() { load(Key::dog1); }
void LevelLoader::Savedog1() { save(Key::dog1); }
void LevelLoader::Loaddog2() { load(Key::dog2); }
void LevelLoader::Savedog2() { save(Key::dog2); }
void LevelLoader::Loaddog3() { load(Key::dog3); }
void LevelLoader::Savedog3() { save(Key::dog3); }
void LevelLoader::Loaddog4() { load(Key::dog4); }
void LevelLoader::Savedog4() { save(Key::dog4); }
void LevelLoader::Loaddog5() { load(Key::dog5); }
void LevelLoader::Savedog5() { save(Key::dog5); }
void LevelLoader::Loaddog6() { load(Key::dog6); }
void LevelLoader::Savedog6() { save(Key::dog6); }
void LevelLoader::LoadWood() { load(Key::wood); }
void LevelLoader::SaveWood() { save(Key::wood); }
void LevelLoader::LoadMetal() { load(Key::metal); }
void LevelLoader::SaveMetal() { save(Key::metal); }
void LevelLoader::Loadglass() { load(Key::glass); }
void LevelLoader::Saveglass() { save(Key::glass); }
void LevelLoader::Loadgasoline() { load(Key::gasoline); }
void LevelLoader::Savegasoline() { save(Key::gasoline); }
void LevelLoader::Loadaid() { load(Key::aid); }
void LevelLoader::Saveaid() { save(Key::aid); }
void LevelLoader::Loadshield() { load(Key::shield); }
void LevelLoader::Saveshield() { save(Key::shield); }
void LevelLoader::LoadScaffold() { load(Key::scaffold); }
void LevelLoader::SaveScaffold() { save(Key::scaffold); }
void LevelLoader::LoadScaffold1() { load(Key::scaffold1); }
void LevelLoader::SaveScaffold1() { save(Key::scaffold1); }
void LevelLoader::loaddoghouse() { load(Key::doghouse); }
void LevelLoader::Savedoghouse() { save(Key::doghouse); }
void LevelLoader::LoadcurGun() { load(Key::curGun); }
void LevelLoader::SavecurGun() { save(Key::curGun); }
void LevelLoader::Loadclosegun() { load(Key::closegun); }
void LevelLoader::Saveclosegun() { save(Key::closegun); }
void LevelLoader::Loadgun1() { load(Key::gun1); }
void LevelLoader::Savegun1() { save(Key::gun1); }
void LevelLoader::Loadgun2() { load(Key::gun2); }
void LevelLoader::Savegun2() { save(Key::gun2); }
void LevelLoader::LoadPistolAmmo() { load(Key::pistolAmmo); }
void LevelLoader::SavePistolAmmo() { save(Key::pistolAmmo); }
void LevelLoader::LoadassaultAmmo() { load(Key::assaultAmmo); }
void LevelLoader::SaveassaultAmmo() { save(Key::assaultAmmo); }
void LevelLoader::LoadshotgunAmmo() { load(Key::shotgunAmmo); }
void LevelLoader::SaveshotgunAmmo() { save(Key::shotgunAmmo); }

}  // namespace holdout
