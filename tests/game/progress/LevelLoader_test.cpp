// The progress record: defaults, load-if-present, unconditional save, stale copies.

#include "game/progress/LevelLoader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

#include "engine/prefs/Store.h"

namespace holdout {
namespace {

TEST(LevelLoader, AFreshStoreReadsTheDefaults) {
    MemoryStore store;
    LevelLoader r(store);
    r.LoadWood();
    r.LoadPistolAmmo();
    r.LoadassaultAmmo();
    r.LoadCap();
    r.LoadTut();
    r.LoadDay();
    r.LoadCity();
    EXPECT_EQ(r.wood, 15);
    EXPECT_EQ(r.pistolAmmo, 10);
    EXPECT_EQ(r.assaultAmmo, 32);
    EXPECT_EQ(r.capacity, 1);
    EXPECT_EQ(r.tut, 0);
    EXPECT_EQ(r.day, 0);
    EXPECT_EQ(r.city, 0);
    EXPECT_EQ(r.shotgunAmmo, 0);
    EXPECT_TRUE(store.values().empty()) << "loading never writes";
}

// Every field saves under its own name, including the irregular operation names.
TEST(LevelLoader, EachSaveWritesItsOwnKey) {
    struct Case {
        const char* key;
        void (LevelLoader::*save)();
        void (LevelLoader::*load)();
        int32_t LevelLoader::*field;
    };
    const Case cases[] = {
        {"tut", &LevelLoader::SaveTut, &LevelLoader::LoadTut, &LevelLoader::tut},
        {"city", &LevelLoader::SaveCity, &LevelLoader::LoadCity, &LevelLoader::city},
        {"kill", &LevelLoader::Savekill, &LevelLoader::LoadKill, &LevelLoader::kill},
        {"day", &LevelLoader::SaveDay, &LevelLoader::LoadDay, &LevelLoader::day},
        {"capacity", &LevelLoader::SaveCap, &LevelLoader::LoadCap, &LevelLoader::capacity},
        {"flamethrower", &LevelLoader::SaveFT, &LevelLoader::LoadFT, &LevelLoader::flamethrower},
        {"dog1", &LevelLoader::Savedog1, &LevelLoader::Loaddog1, &LevelLoader::dog1},
        {"dog2", &LevelLoader::Savedog2, &LevelLoader::Loaddog2, &LevelLoader::dog2},
        {"dog3", &LevelLoader::Savedog3, &LevelLoader::Loaddog3, &LevelLoader::dog3},
        {"dog4", &LevelLoader::Savedog4, &LevelLoader::Loaddog4, &LevelLoader::dog4},
        {"dog5", &LevelLoader::Savedog5, &LevelLoader::Loaddog5, &LevelLoader::dog5},
        {"dog6", &LevelLoader::Savedog6, &LevelLoader::Loaddog6, &LevelLoader::dog6},
        {"wood", &LevelLoader::SaveWood, &LevelLoader::LoadWood, &LevelLoader::wood},
        {"metal", &LevelLoader::SaveMetal, &LevelLoader::LoadMetal, &LevelLoader::metal},
        {"glass", &LevelLoader::Saveglass, &LevelLoader::Loadglass, &LevelLoader::glass},
        {"gasoline", &LevelLoader::Savegasoline, &LevelLoader::Loadgasoline, &LevelLoader::gasoline},
        {"aid", &LevelLoader::Saveaid, &LevelLoader::Loadaid, &LevelLoader::aid},
        {"shield", &LevelLoader::Saveshield, &LevelLoader::Loadshield, &LevelLoader::shield},
        {"scaffold", &LevelLoader::SaveScaffold, &LevelLoader::LoadScaffold, &LevelLoader::scaffold},
        {"scaffold1", &LevelLoader::SaveScaffold1, &LevelLoader::LoadScaffold1, &LevelLoader::scaffold1},
        {"doghouse", &LevelLoader::Savedoghouse, &LevelLoader::loaddoghouse, &LevelLoader::doghouse},
        {"curGun", &LevelLoader::SavecurGun, &LevelLoader::LoadcurGun, &LevelLoader::curGun},
        {"closegun", &LevelLoader::Saveclosegun, &LevelLoader::Loadclosegun, &LevelLoader::closegun},
        {"gun1", &LevelLoader::Savegun1, &LevelLoader::Loadgun1, &LevelLoader::gun1},
        {"gun2", &LevelLoader::Savegun2, &LevelLoader::Loadgun2, &LevelLoader::gun2},
        {"pistolAmmo", &LevelLoader::SavePistolAmmo, &LevelLoader::LoadPistolAmmo, &LevelLoader::pistolAmmo},
        {"assaultAmmo", &LevelLoader::SaveassaultAmmo, &LevelLoader::LoadassaultAmmo,
         &LevelLoader::assaultAmmo},
        {"shotgunAmmo", &LevelLoader::SaveshotgunAmmo, &LevelLoader::LoadshotgunAmmo,
         &LevelLoader::shotgunAmmo},
    };
    static_assert(std::size(cases) == LevelLoader::kKeyCount);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        MemoryStore store;
        LevelLoader writer(store), reader(store);
        writer.*c.field = 77;
        (writer.*c.save)();
        EXPECT_EQ(store.values().size(), 1u);
        EXPECT_EQ(store.get(c.key, -1), 77);
        (reader.*c.load)();
        EXPECT_EQ(reader.*c.field, 77);
    }
}

TEST(LevelLoader, AStoredZeroLoadsAsZeroAndAMissingKeyKeepsTheField) {
    MemoryStore store;
    store.set("wood", 0);
    LevelLoader r(store);
    r.LoadWood();
    EXPECT_EQ(r.wood, 0);
    r.metal = 5;  // changed in memory
    r.LoadMetal();
    EXPECT_EQ(r.metal, 5) << "no key: the in-memory value stays";
}

TEST(LevelLoader, TheLastSaveWinsOverAStaleCopy) {
    MemoryStore store;
    LevelLoader gun(store), item(store);
    gun.LoadPistolAmmo();  // 10
    item.LoadPistolAmmo();
    item.pistolAmmo += 20;
    item.SavePistolAmmo();  // 30 stored
    EXPECT_EQ(gun.pistolAmmo, 10) << "a record that has not loaded since holds the older value";
    gun.pistolAmmo -= 1;
    gun.SavePistolAmmo();
    EXPECT_EQ(store.get("pistolAmmo"), 9) << "saving without loading loses the other change";
}

// A raise is the load, the change and the save a component would write out: it starts from the store,
// not from the record's own copy, and stops at the ends of the 32-bit range.
TEST(LevelLoader, ARaiseLoadsAddsAndSaves) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        LevelLoader::Key key;
        const char* name;
        bool stored;
        int32_t before;
        int64_t delta;
        int32_t after;
    };
    const Case cases[] = {
        {LevelLoader::Key::wood, "wood", false, 0, 3, 18},  // no key: from the record's default, 15
        {LevelLoader::Key::kill, "kill", true, 40, -25, 15},
        {LevelLoader::Key::tut, "tut", true, 5, 1, 6},
        {LevelLoader::Key::kill, "kill", true, kMax, 1, kMax},
        {LevelLoader::Key::metal, "metal", true, kMin + 1, -int64_t{kMax}, kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        if (c.stored) store.set(c.name, c.before);
        LevelLoader r(store);
        if (c.stored) r.field(c.key) = 1000;  // a stale copy: the stored value wins
        r.raise(c.key, c.delta);
        EXPECT_EQ(store.get(c.name, -1), c.after);
        EXPECT_EQ(r.field(c.key), c.after);
        EXPECT_EQ(store.values().size(), 1u);
    }
}

TEST(LevelLoader, ShopDogsOneToSixHaveTheirKeys) {
    EXPECT_EQ(LevelLoader::dogKey(1), LevelLoader::Key::dog1);
    EXPECT_EQ(LevelLoader::dogKey(6), LevelLoader::Key::dog6);
    EXPECT_STREQ(LevelLoader::name(*LevelLoader::dogKey(4)), "dog4");
    for (int32_t none : {0, -1, 7}) EXPECT_FALSE(LevelLoader::dogKey(none)) << none;
}

// A save from elsewhere is put into the ranges the game keeps its keys in; a value inside is left as
// it is, and so is a key the record does not know.
TEST(LevelLoader, AStoredValueOutOfItsRangeIsMovedToTheNearerEnd) {
    using Key = LevelLoader::Key;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const LevelLoader::ContentLimits city{.cities = 2, .guns = 4};
    const LevelLoader::ContentLimits noLists{};
    struct Case {
        Key key;
        int32_t stored;
        int32_t expected;
        LevelLoader::ContentLimits limits;
    };
    const Case cases[] = {
        // counts and materials: 0 and up
        {Key::wood, -100, 0, city},
        {Key::metal, kMin, 0, city},
        {Key::kill, -1, 0, city},
        {Key::kill, kMax, kMax, city},
        {Key::day, 0, 0, city},
        {Key::pistolAmmo, -5, 0, city},
        {Key::gasoline, 3, 3, city},
        // the city and the gun in hand index the content's lists
        {Key::city, 5, 1, city},
        {Key::city, 1, 1, city},
        {Key::city, -1, 0, city},
        {Key::curGun, 4, 3, city},
        {Key::curGun, 3, 3, city},
        {Key::closegun, -2, 0, city},
        {Key::closegun, kMax, 3, city},
        // without such a list in the scene nothing ends them above
        {Key::city, 5, 5, noLists},
        {Key::curGun, 9, 9, noLists},
        {Key::city, -3, 0, noLists},
        // a stage past 6 is a finished tutorial with dog houses built after it
        {Key::tut, 7, 7, city},
        {Key::tut, -1, 0, city},
        {Key::scaffold, -3, 0, city},
        {Key::scaffold1, 12, 12, city},
        {Key::doghouse, -1, 0, city},
        // owned or not
        {Key::gun1, 2, 1, city},
        {Key::flamethrower, 1, 1, city},
        {Key::dog6, -1, 0, city},
        {Key::dog3, kMax, 1, city},
        // a capacity below 1 would refuse every box
        {Key::capacity, 0, 1, city},
        {Key::capacity, 5, 5, city},
    };
    for (const auto& c : cases) {
        const char* name = LevelLoader::name(c.key);
        SCOPED_TRACE(std::string(name) + " " + std::to_string(c.stored));
        MemoryStore store;
        store.set(name, c.stored);
        store.set("gold", -7);
        const auto corrected = LevelLoader::correct(store, c.limits);
        EXPECT_EQ(store.get(name), c.expected);
        EXPECT_EQ(store.get("gold"), -7);
        if (c.expected == c.stored) {
            EXPECT_TRUE(corrected.empty());
        } else {
            ASSERT_EQ(corrected.size(), 1u);
            EXPECT_EQ(corrected[0].key, c.key);
            EXPECT_EQ(corrected[0].was, c.stored);
            EXPECT_EQ(corrected[0].now, c.expected);
        }
    }
}

// A fresh game saved as it starts reads back unchanged, in the smallest content there can be.
TEST(LevelLoader, EveryDefaultLiesInItsRange) {
    MemoryStore store;
    LevelLoader r(store);
    for (size_t i = 0; i < LevelLoader::kKeyCount; ++i) r.save(static_cast<LevelLoader::Key>(i));
    EXPECT_TRUE(LevelLoader::correct(store, {.cities = 1, .guns = 1}).empty());
}

}  // namespace
}  // namespace holdout
