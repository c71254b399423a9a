// Tutorial, trap and prop content the game cannot work with is refused at load, naming the file and
// the place; the entries the game never uses may be left out.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.h"
#include "engine/content/Loader.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using nlohmann::json;

// One of each: the guide line with its player, bat and six points (point 1 left out, point 3 an
// inactive container, the stage-4 box inactive below point 4), a sign, a sleeping barrel, a trap.
json validScene() {
    // Gives each ammo panel a child "L" that carries a Text, which is what the Player's
    // "Ammo/P/L", "Ammo/A/L" and "Ammo/S/L" paths lead to.
    auto label = [](const char* n) {
        return json{{"name", n}, {"children", {{{"name", "L"}, {"components", {{{"type", "Text"}}}}}}}};
    };
    // The order of the objects is part of the test. Tutorial has to stay at index 8 and Barrel at
    // index 10, because two of the refusal cases expect "objects[8]" and "objects[10]" in the
    // message. Add new objects at the end, or change those cases as well.
    json scene = json::parse(R"({"objects": [
      {"name": "Ammo"},
      {"name": "Player", "tag": "Player",
       "components": [{"type": "Player", "ammos": ["Ammo/P/L", "Ammo/A/L", "Ammo/S/L"]}]},
      {"name": "Bat"}, {"name": "P0"}, {"name": "P2"}, {"name": "P3", "active": false},
      {"name": "P4", "components": [{"type": "Animator", "controller": "anim/lootbox.json"}], "children": [
        {"name": "Pile", "children": [
          {"name": "Box", "active": false,
           "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "LootBox", "Loots": ["./A", "./B"]}],
           "children": [{"name": "Lid"}, {"name": "A", "active": false}, {"name": "B", "active": false}]}]}]},
      {"name": "P5"},
      {"name": "Tutorial", "components": [
        {"type": "LineRenderer", "points": [[0, 0, 0], [0, 0, 0]]},
        {"type": "linerendTut", "player": "Player", "points": ["P0", null, "P2", "P3", "P4", "P5"], "bat": "Bat"}]},
      {"name": "Sign", "components": [{"type": "cameralook"}], "children": [{"name": "Label"}]},
      {"name": "Barrel", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "sleep"}]},
      {"name": "Trap", "components": [
        {"type": "BoxCollider", "isTrigger": true},
        {"type": "detonator", "expl": ["./Expl", "./Expl[1]"], "detonatorO": "./Plunger"}],
       "children": [{"name": "Expl", "components": [{"type": "ParticleEffect"}]},
                    {"name": "Expl", "components": [{"type": "ParticleEffect"}]},
                    {"name": "Plunger", "active": false}]}
    ]})");
    // Ammo has to stay the first object, since it is reached by index here. Its children are
    // filled in after the parse because label() builds them.
    scene["objects"][0]["children"] = {label("P"), label("A"), label("S")};
    return scene;
}

// Hands back a reference into the scene, so what a case assigns or erases through it changes the
// scene itself. Only top-level objects are searched, and a misspelt name throws instead of leaving
// the scene unedited.
json& object(json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o["name"] == name) return o;
    throw std::logic_error("no object " + name);
}

// Loads the scene from a file named after the case; empty when it loads.
std::string loadError(const json& scene, const std::string& name) {
    // The process id and the case name keep test processes running side by side from writing over
    // each other's file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("holdout_scenery_" + std::to_string(::getpid()) + "_" + name + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(file) << scene.dump(1);
    // Each load gets a fixture of its own, so nothing left by an earlier scene can affect the
    // result.
    test::SimFixture f;
    std::string error;
    // The scene lies in the temporary directory, so the content directory is passed separately.
    auto loaded = loadSceneFile(f.runtime, 0, file, LoadOptions{defaultContentDir()}, &error);
    // Removed before anything is checked, so a refused scene leaves no file behind either.
    std::filesystem::remove(file);
    // This also catches a load that fails with an empty message. Without it, the empty string
    // returned below would read as a scene that loaded.
    if (!loaded && error.find(file.filename().string()) == std::string::npos)
        ADD_FAILURE() << "the message does not name the file: " << error;
    return loaded ? std::string() : error;
}

TEST(SceneryContent, TheSampleSceneLoads_WithGuidePoint1LeftOutAndANoffSignWithoutChildren) {
    json s = validScene();
    EXPECT_EQ(loadError(s, "valid"), "");
    // The whole sign is replaced, so its label child goes too. The same loss without "noff" is
    // refused in the sign_without_label case below.
    object(s, "Sign") =
        json::parse(R"({"name": "Sign", "components": [{"type": "cameralook", "noff": true}]})");
    EXPECT_EQ(loadError(s, "noff"), "");
}

TEST(SceneryContent, RefusesWhatTheGuideLineTheTrapAndThePropsCannotWorkWith) {
    // Index 1 is the linerendTut, as the LineRenderer comes first in the Tutorial's components.
    // The no_line case erases that first entry, which moves linerendTut to index 0, and its
    // expected place says components[0] for that reason.
    auto line = [](json& s) -> json& { return object(s, "Tutorial")["components"][1]; };
    // Each case breaks one thing in the valid scene and gives two fragments of the expected
    // message: where the fault is and what is wrong. Erasing point 5, for example, leaves five
    // guide points where six are needed, while P5 in the place of P4 has no LootBox anywhere below
    // it.
    const struct {
        const char* name;
        std::function<void(json&)> edit;
        const char* place;
        const char* says;
    } cases[] = {
        {"five_points", [&](json& s) { line(s)["points"].erase(5); }, "(linerendTut).points",
         "needs at least 6 guide points, one for each of the stages 0 to 5"},
        {"null_point0", [&](json& s) { line(s)["points"][0] = nullptr; }, "(linerendTut).points",
         "entry 0 must not be null"},
        {"null_point3", [&](json& s) { line(s)["points"][3] = nullptr; }, "(linerendTut).points",
         "entry 3 must not be null"},
        {"no_box_at_4", [&](json& s) { line(s)["points"][4] = "P5"; }, "(linerendTut).points",
         "entry 4 must carry the box"},
        {"one_point_line", [](json& s) { object(s, "Tutorial")["components"][0]["points"].erase(1); },
         "(linerendTut)", "the LineRenderer needs two points"},
        {"no_line", [](json& s) { object(s, "Tutorial")["components"].erase(0); },
         "objects[8].components[0] (linerendTut)", "linerendTut needs a LineRenderer"},
        {"no_player", [&](json& s) { line(s)["player"] = nullptr; }, "(linerendTut).player", "is required"},
        {"player_without_player", [&](json& s) { line(s)["player"] = "Bat"; }, "(linerendTut).player",
         "carries no Player"},
        {"no_bat", [&](json& s) { line(s)["bat"] = nullptr; }, "(linerendTut).bat", "is required"},
        {"sign_without_label", [](json& s) { object(s, "Sign").erase("children"); }, "(cameralook).noff",
         "needs a first child"},
        {"sleep_without_body", [](json& s) { object(s, "Barrel")["components"].erase(0); },
         "objects[10].components[1] (sleep)", "sleep needs a Rigidbody"},
        {"no_plunger", [](json& s) { object(s, "Trap")["components"][1]["detonatorO"] = nullptr; },
         "(detonator).detonatorO", "is required"},
        {"null_explosion", [](json& s) { object(s, "Trap")["components"][1]["expl"][1] = nullptr; },
         "(detonator).expl[1]", "is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps the edits from adding up, so the message can only come
        // from this one.
        json s = validScene();
        c.edit(s);
        const std::string error = loadError(s, c.name);
        // If the scene loads after all, the error is empty, neither fragment is found and both
        // checks fail.
        EXPECT_NE(error.find(c.place), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace holdout
