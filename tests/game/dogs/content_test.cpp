// Dog and shop content the game cannot work with is refused at load, naming the file and the place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.h"
#include "e2e/sim_run.h"
#include "engine/content/Loader.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

// A scene that loads cleanly. Each case below changes one place in it, so the error can only come
// from that change.
const std::filesystem::path kBase =
    std::filesystem::path(HOLDOUT_FIXTURES_DIR) / "game" / "dogs" / "dogs_ok.json";

// Places in dogs_ok.json: a scavenging shooter with nine points and seven items, six shop dogs and
// the shop.
const std::string kScout = "/objects/3/components/3";
// These pointers go by position: adding an object or a component ahead of one of these in the
// fixture shifts the indices, and the patches would land elsewhere.
const std::string kShop = "/objects/5/components/0";

// One replacement in the scene's JSON. A value of nullptr becomes a JSON null.
struct Patch {
    std::string pointer;
    nlohmann::json value;
};

// Loads dogs_ok.json with the patches applied; returns the error ("" when it loads).
std::string loadPatched(const std::vector<Patch>& patches) {
    // Parsed afresh on each call, so patches from one case can't leak into the next.
    nlohmann::json scene = nlohmann::json::parse(test::slurp(kBase));
    // Indexing a non-const document by pointer creates what is not there, so a patch can add a
    // component as well as replace a value.
    for (const Patch& p : patches) scene[nlohmann::json::json_pointer(p.pointer)] = p.value;
    // The process id keeps test processes that run side by side from overwriting each other's
    // file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("holdout_dogs_content_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the loader opens it.
    std::ofstream(file) << scene.dump();
    // Declared before the loaded scene, so it is destroyed after it and the runtime outlives what
    // was loaded into it.
    test::SimFixture f;
    std::string error;
    auto loaded = loadSceneFile(f.runtime, 0, file, LoadOptions{defaultContentDir()}, &error);
    // Comes before the return, so the file goes away whether the load succeeded or not.
    std::filesystem::remove(file);
    return loaded ? "" : error;
}

// Gives P0 to P(n-1). A scavenger needs more than 8, so points(8) is the longest list that is
// refused.
nlohmann::json points(int n) {
    auto list = nlohmann::json::array();
    for (int i = 0; i < n; ++i) list.push_back("Points/P" + std::to_string(i));
    return list;
}

// Switches each role off and takes away what only that role needs: empty points and items for a
// dog that doesn't scavenge, a null bullet for one that doesn't shoot. Both must still load.
TEST(DogContent, TheFixtureLoads_AndScavengerChecksSpareOtherDogs) {
    EXPECT_EQ(loadPatched({}), "");
    EXPECT_EQ(loadPatched({{kScout + "/scavenger", false},
                           {kScout + "/points", points(0)},
                           {kScout + "/items", nlohmann::json::array()}}),
              "");
    EXPECT_EQ(loadPatched({{kScout + "/shooter", false}, {kScout + "/bullet", nullptr}}), "");
}

// For each broken scene the error has to contain three things: a .json file name, the place and
// the reason.
TEST(DogContent, RefusesDogsAndShopsThatCannotWork) {
    struct Case {
        const char* name;
        std::vector<Patch> patches;
        const char* place;
        const char* says;
    };
    // Builds the list ./I0 to ./I6 with entry 3 swapped out, which is why the expected messages
    // name item or entry 3.
    auto items = [](const char* replaced) {
        nlohmann::json l = nlohmann::json::array();
        for (int i = 0; i < 7; ++i) l.push_back("./I" + std::to_string(i));
        // The null case is chosen explicitly, because building a JSON string from a null char
        // pointer is undefined.
        l[3] = replaced ? nlohmann::json(replaced) : nlohmann::json(nullptr);
        return l;
    };
    // The sizes sit just under each limit: 8 points where 9 are needed, 6 items for 7, and 5
    // prices, labels or dogs for 6. In the order case, index 2 gets dog 4 where dognum 3 belongs.
    const std::vector<Case> cases{
        {"eight points", {{kScout + "/points", points(8)}}, "(Dog).points", "more than 8 scavenge points"},
        {"a null point", {{kScout + "/points/4", nullptr}}, "(Dog).points", "entry 4 is null"},
        {"six items",
         {{kScout + "/items", nlohmann::json::array({"./I0", "./I1", "./I2", "./I3", "./I4", "./I5"})}},
         "(Dog).items",
         "needs 7 items"},
        {"a null item", {{kScout + "/items", items(nullptr)}}, "(Dog).items", "entry 3 is null"},
        {"a foreign item",
         {{kScout + "/items", items("Points/P0")}},
         "(Dog).items",
         "item 3 is not inside this dog"},
        {"an item without ItemDrop",
         {{kScout + "/items", items("./Bare")}},
         "(Dog).items",
         "item 3 carries no ItemDrop"},
        {"a player without Player", {{kScout + "/player", "Points"}}, "(Dog).player", "carries no Player"},
        {"no player", {{kScout + "/player", nullptr}}, "(Dog).player", "is required"},
        {"a shooter without a gun",
         {{kScout + "/bullet", nullptr}},
         "(Dog).bullet",
         "BulletControl marked dog"},
        {"a shooter with a player's gun",
         {{"/objects/3/children/7/components/0/dog", false}},
         "(Dog).bullet",
         "BulletControl marked dog"},
        // Two would both take the guards' kills and the scavenging.
        {"a second Dog on the dog",
         {{"/objects/3/components/4", {{"type", "Dog"}}}},
         "objects[3].components[4] (Dog)",
         "a second Dog on \"Scout\""},
        {"a dog without its agent",
         {{"/objects/3/components/0", {{"type", "BoxCollider"}}}},
         "objects[3]",
         "Dog needs a NavMeshAgent"},
        {"five prices", {{kShop + "/dogCost", {1, 2, 3, 4, 5}}}, "(buyDog).dogCost", "needs 6 prices"},
        {"a negative price", {{kShop + "/dogCost/2", -1}}, "(buyDog).dogCost[2]", "must not be negative"},
        {"five labels",
         {{kShop + "/dogsprice", {"./B1/Price", "./B2/Price", "./B3/Price", "./B4/Price", "./B5/Price"}}},
         "(buyDog).dogsprice",
         "needs 6 labels"},
        {"a null label", {{kShop + "/dogsprice/1", nullptr}}, "(buyDog).dogsprice[1]", "is required"},
        {"a label without a button",
         {{kShop + "/dogsprice/1", "Loose"}},
         "(buyDog).dogsprice[1]",
         "\"Loose\" must sit under its buy button"},
        {"five dogs",
         {{kShop + "/dogs", {"Dogs/D1", "Dogs/D2", "Dogs/D3", "Dogs/D4", "Dogs/D5"}}},
         "(buyDog).dogs",
         "needs 6 dogs"},
        {"a null dog", {{kShop + "/dogs/5", nullptr}}, "(buyDog).dogs[5]", "is required"},
        {"dogs out of order",
         {{kShop + "/dogs/2", "Dogs/D4"}},
         "(buyDog).dogs[2]",
         "must be the Dog with dognum 3"},
        {"a dog that is no Dog",
         {{kShop + "/dogs/0", "Points"}},
         "(buyDog).dogs[0]",
         "\"Points\" carries no Dog"},
    };
    for (const Case& c : cases) {
        const std::string error = loadPatched(c.patches);
        // A scene that loads by mistake returns an empty string, so it fails all three searches
        // and the case name tells which one it was.
        EXPECT_NE(error.find(".json"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.place), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace holdout
