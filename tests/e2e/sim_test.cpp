// `holdout sim` end to end: refused content, arguments, saves and scripts exit 2 with one message
// naming the file and place; the built-in city runs and dumps; the same run gives the same dump.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "e2e/sim_run.h"

namespace holdout {
namespace {

using test::runHoldout;
using test::slurp;

// Gives a path in a folder made on demand and shared by the tests of this process. The file itself
// is not created, and nothing empties the folder, so a test whose result depends on a file being
// absent has to remove it first.
std::filesystem::path scratch(const std::string& name) {
    // Per process: other builds may run these tests at the same time.
    auto dir = std::filesystem::temp_directory_path() / ("holdout_sim_test_" + std::to_string(::getpid()));
    // Does nothing when the folder is already there, so each call can make it without asking
    // first.
    std::filesystem::create_directories(dir);
    return dir / name;
}

// One refused scene file and the text the program must print for it. Both are plain pointers, so
// they must point at string literals, as the table's do.
struct BadContent {
    // Relative to `bad/` in the content folder, which is the working directory runHoldout uses by
    // default.
    const char* file;
    const char* message;  // the whole message after "holdout sim: "
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadContent. Without it, a failing case would be shown as the raw bytes of the struct.
void PrintTo(const BadContent& c, std::ostream* os) { *os << c.file; }

// Carries no state: each case gets its row through GetParam(), and the rows are supplied by
// INSTANTIATE_TEST_SUITE_P below the table.
class SimBadContent : public ::testing::TestWithParam<BadContent> {};

TEST_P(SimBadContent, IsRefusedWithOneMessageNamingFileAndPlace) {
    const BadContent& c = GetParam();
    // One frame is enough, and it keeps the test short should a bad file be accepted after all.
    auto r = runHoldout(std::string("sim --frames 1 --scene bad/") + c.file);
    EXPECT_EQ(r.code, 2);
    // Compares all of stderr, so a second message or a stray warning fails the case too. For
    // `int_fraction.json` the text must be "holdout sim: bad/int_fraction.json:
    // objects[0].components[0] (Zombie).HP: expected an integer, got 2.5" and a newline.
    EXPECT_EQ(r.err, std::string("holdout sim: bad/") + c.file + ": " + c.message + "\n");
    // A finished run prints its frame summary on stdout, so empty output shows that no run was
    // reported.
    EXPECT_EQ(r.out, "");
}

// The messages are matched to the letter, so a change of wording in the program needs the same
// change here. Each file name also becomes a test name with its underscores taken out, so two
// names that differ only in underscores would clash.
const BadContent kBadContent[] = {
    {"malformed.json", "line 4, column 5: syntax error while parsing array - unexpected '{'; expected ']'"},
    {"not_an_object.json", "expected an object with \"objects\", got [{\"name\":\"A\"}]"},
    {"unknown_key.json", "objects[0].postion: unknown key \"postion\""},
    {"unknown_component.json", "objects[0].components[0].type: unknown component type \"Zomby\""},
    {"unknown_field.json",
     "objects[0].components[0] (MeshRenderer).colour: MeshRenderer has no field \"colour\""},
    {"measured_field.json",
     "objects[0].components[0] (Animator).state: field state is measured by the component and cannot be set"},
    {"wrong_type.json", "objects[0].components[0] (Camera).fieldOfView: expected a number, got \"wide\""},
    {"int_as_text.json", "objects[0].components[0] (Zombie).HP: expected an integer, got \"ten\""},
    {"int_fraction.json", "objects[0].components[0] (Zombie).HP: expected an integer, got 2.5"},
    {"short_vector.json", "objects[0].position: expected a vector [x, y, z], got [1,2]"},
    {"dangling_reference.json", "objects[1].components[0] (Zombie).player: no object at \"Nowhere/Player\""},
    {"dangling_relative.json", "objects[0].components[0] (Zombie).player: no object at \"../Missing\""},
    {"missing_component.json",
     "objects[1].components[0] (Player).lineRenderer: \"Cam\" carries no LineRenderer"},
    {"failed_check.json",
     "objects[0].components[0] (Camera).fieldOfView: must lie between 0 and 180 degrees"},
    // A figure watching a field that is not there would never show a hit.
    {"figure_watch.json", "objects[0].components[0] (Figure).hpField: no Zombie.HP on this object"},
    {"bad_override.json",
     "objects[0].set[\"MeshRenderer.color\"]: expected a colour [r, g, b] or [r, g, b, a], got \"red\""},
    {"override_missing_child.json",
     "objects[0].set[\"Lid/MeshRenderer.color\"]: the prefab has no child \"Lid\""},
    {"self_prefab.json",
     "prefabs.Loop.children[0].prefab: prefab \"Loop\" contains itself (instanced at objects[0])"},
    {"slash_name.json",
     "objects[0].name: a name cannot contain \"/\" or be \".\" or \"..\", got \"Crates/Left\""},
    {"huge_count.json", "objects[0].count: must not be above 200000"},
    {"multiplied_count.json",
     "prefabs.Crate: the scene would hold more than 200000 objects (instanced at prefabs.Row.children[0])"},
    {"prefab_chain.json", "prefabs.P63.prefab: prefabs nested more than 64 deep (instanced at prefabs.P62)"},
    {"deep_nesting.json", "line 1, column 293: nested deeper than 256 levels"},
    {"nav_max_agents.json",
     "objects[0].components[0] (NavMeshSurface).maxAgents: must lie between 1 and 10000"},
    {"nav_fine_grid.json",
     "objects[0].components[0] (NavMeshSurface).cellSize: 0.01 m makes a grid of 510 million cells over the "
     "marked ground, more than 16.8 million: use a larger one"},
    // Operations named by content: a misspelt one would make a button or an animation event do nothing.
    {"unknown_button_operation.json",
     "objects[0].children[1].components[0] (Button).operation: no component of 'Canvas/Target' has operation "
     "'strat'"},
    {"unknown_event_operation.json",
     "objects[0].components[0] (Animator).controller: anim/unknown_event.json: "
     "layers[0].states.idle.events[1].call: "
     "no component of \"Box\" has operation \"tock\""},
    // Sounds named by content: a misspelt clip or event would stay silent.
    {"unknown_clip.json",
     "objects[0].components[1] (SoundOnEffect).clip: no sound \"shot_pistl\": the content has no "
     "sounds/shot_pistl.json"},
    {"unknown_sound_event.json",
     "objects[0].components[1] (SoundOnEvent).event: no state of anim/raise.json fires \"apear\""},
    {"huge_number.json", "line 1, column 44: the number 1e400 is too large"},
    {"nul_byte.json", "line 2, column 1: a NUL byte: this is not a text file"},
    {"many_components.json",
     "prefabs.Lamp.components[0]: the scene would hold more than 200000 components (instanced at "
     "objects[0])"},
    {"many_settings.json",
     "prefabs.Probe.components[0] (LineRenderer).points: the scene would set more than 1000000 field values "
     "(instanced at objects[0])"},
    {"far_away.json", "objects[0]: the object would lie beyond 1000000 metres of the world's origin (\"A\")"},
    {"scaled_away.json", "objects[0].children[0]: the object would be scaled beyond 1000000 times (\"A/B\")"},
    {"folder_prefab.json", "objects[0].prefab: \"../bad\" is a folder, not a prefab file (bad)"},
};

// The last argument builds each case's name from its file name, so that a failing case can be
// picked out and rerun by name. GoogleTest wants these names unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, SimBadContent, ::testing::ValuesIn(kBadContent), [](const auto& info) {
    std::string n = info.param.file;
    // Cuts the extension and then the underscores: "int_as_text.json" becomes "int_as_text", then
    // "intastext".
    n = n.substr(0, n.find('.'));
    std::erase(n, '_');
    return n;
});

// Here the scene only leads to the fault, or the file cannot be read at all. The message must
// begin with the file that holds the fault, and where a prefab file is at fault, end with the
// place in the scene that brought it in.
TEST(SimBadContentMore, FaultsInOtherFiles_NameThatFileAndWhereItCameIn) {
    auto r = runHoldout("sim --frames 1 --scene bad/bad_in_prefab_file.json");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              "holdout sim: bad/broken_prefab.json: children[0].components[0] (Light).intensity: must not be "
              "below 0 (instanced at bad/bad_in_prefab_file.json: objects[0])\n");
    r = runHoldout("sim --frames 1 --scene bad/unknown_prefab.json");
    EXPECT_EQ(r.code, 2);
    // Only this part is pinned: what the program says after it may change without breaking the
    // test.
    EXPECT_NE(r.err.find("bad/unknown_prefab.json: objects[0].prefab: no prefab named \"Crate\""),
              std::string::npos)
        << r.err;
    r = runHoldout("sim --frames 1 --scene bad/bad_controller.json");
    EXPECT_EQ(r.code, 2);
    // The fault is reported at the scene's own field, with the animation file it asks for named
    // after it. The reason that follows is left open.
    EXPECT_NE(
        r.err.find("bad/bad_controller.json: objects[0].components[0] (Animator).controller: anim/none.json"),
        std::string::npos)
        << r.err;
    r = runHoldout("sim --frames 1 --scene bad/self_file.json");
    EXPECT_EQ(r.code, 2);
    // The prefab file names itself by a relative path, so the loop has to be recognised from the
    // file meant and reported at the child that closes it.
    EXPECT_EQ(r.err,
              "holdout sim: bad/self_file_part.json: children[0].prefab: prefab \"./self_file_part.json\" "
              "contains itself (instanced at bad/self_file.json: objects[0])\n");
    r = runHoldout("sim --frames 1 --scene bad/no_such_scene.json");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "holdout sim: bad/no_such_scene.json: cannot be read\n");
    // A folder reads as nothing at all; as a script it once passed for an empty one.
    r = runHoldout("sim --frames 1 --scene bad");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "holdout sim: bad: cannot be read\n");
    // The scene is a good one, so the refusal can only be about the folder given as the script.
    r = runHoldout("sim --frames 1 --scene sim_scene.json --input bad");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "holdout sim: bad: cannot be read\n");
}

TEST(SimArguments, BadOnesExitTwoWithTheReason) {
    // These lines pass through a shell, so `$(printf '\377')` reaches the program as the single
    // byte 0xFF, which is never valid UTF-8. 18446744073709551616 is 2^64, one more than an
    // unsigned 64-bit number can hold. The `play` lines must be refused too: runHoldout waits for
    // the program to end, so an accepted one would hold up the test for as long as it ran.
    const char* bad[] = {"sim --frames ten",
                         "sim --seconds 1 --frames 2",
                         "sim --set day",
                         "sim --set day=1.5",
                         "sim --set day=99999999999",
                         "sim --screen 640",
                         "sim --dt 0",
                         "sim --dt nan",
                         "sim --seconds inf",
                         "sim --seconds 1e300",
                         "sim --frames 99999999999999999999",
                         "sim --seed -1",
                         "sim --seed 18446744073709551616",
                         "play --seed -1",
                         "sim --set \"$(printf '\\377')=1\"",
                         "sim --bogus",
                         "fly",
                         "play --window 0x0"};
    for (const char* args : bad) {
        // Adds the arguments to any failure in this round, which would otherwise not tell which
        // line was at fault.
        SCOPED_TRACE(args);
        auto r = runHoldout(args);
        EXPECT_EQ(r.code, 2);
        // Only asks that some reason is given; the wording is pinned for the seed alone, below.
        EXPECT_FALSE(r.err.empty());
    }
    // Both once ran silently as the largest seed.
    auto r = runHoldout("sim --seed 18446744073709551616");
    EXPECT_NE(r.err.find("--seed: expected a seed from 0 to 18446744073709551615, got 18446744073709551616"),
              std::string::npos)
        << r.err;
    // The other side of the limit: 2^64 - 1 is the largest seed and must still be accepted.
    r = runHoldout("sim --scene sim_scene.json --frames 1 --seed 18446744073709551615");
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST(SimArguments, HelpListsTheCommandsAndOptions) {
    // Help that was asked for is a success: it exits with 0 and goes to stdout, unlike the
    // refusals, which go to stderr.
    auto r = runHoldout("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("sim"), std::string::npos);
    EXPECT_NE(r.out.find("play"), std::string::npos);
    r = runHoldout("sim --help");
    EXPECT_EQ(r.code, 0);
    for (const char* opt : {"--scene", "--save", "--seed", "--seconds", "--frames", "--dt", "--screen",
                            "--input", "--dump", "--set"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(SimSave, BadSaveFileIsRefusedAndLeftAsItWas) {
    auto save = scratch("bad_save.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program opens it. A named stream would have to be closed first.
    std::ofstream(save) << R"({"day": "three"})";
    auto r = runHoldout("sim --frames 1 --save '" + save.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(save.string()), std::string::npos) << r.err;
    // Compared as bytes, so even rewriting the same values with other spacing would fail.
    EXPECT_EQ(slurp(save), R"({"day": "three"})");

    auto folder = scratch("save_folder");
    std::filesystem::create_directories(folder);
    r = runHoldout("sim --frames 1 --save '" + folder.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "holdout sim: " + folder.string() + ": not a save file (it is a folder or device)\n");
}

// Starts from a save with `wood` alone and adds two keys on the command line. All three must come
// out in both files, which shows that --set adds to the save and does not replace it.
TEST(SimSave, SetKeysReachTheStoreTheSaveAndTheDump) {
    auto save = scratch("save.json");
    auto dump = scratch("set_dump.json");
    std::filesystem::remove(save);
    std::ofstream(save) << R"({"wood": 12})";
    auto r = runHoldout("sim --scene sim_scene.json --frames 3 --set day=3 --set gold=-2 --save '" +
                        save.string() + "' --dump '" + dump.string() + "'");
    // Stops here on failure, because parsing a dump that was not written would throw and hide the
    // program's own message.
    ASSERT_EQ(r.code, 0) << r.err;
    // Both sides are parsed, so key order and spacing don't matter, but the whole object is
    // compared: a lost key or an extra one fails.
    EXPECT_EQ(nlohmann::json::parse(slurp(dump))["prefs"],
              nlohmann::json::parse(R"({"day": 3, "gold": -2, "wood": 12})"));
    EXPECT_EQ(nlohmann::json::parse(slurp(save)),
              nlohmann::json::parse(R"({"day": 3, "gold": -2, "wood": 12})"));
}

// A save edited out of range is put into range as it is read, before anything of the city reads it,
// and the run says so and goes on; every other key is kept. The player starts at the second city's
// start point, not where the scene left it.
TEST(SimSave, ValuesOutOfRangeAreCorrectedAsTheSaveIsRead) {
    auto save = scratch("out_of_range.json");
    auto dump = scratch("out_of_range_dump.json");
    // Two of the four values are out of range. `gold` is negative as well but must stay -7, so
    // being below zero is not a fault for every key.
    std::ofstream(save) << R"({"wood": -100, "city": 5, "day": 2, "gold": -7})";
    auto r = runHoldout("sim --frames 2 --save '" + save.string() + "' --dump '" + dump.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // The correction is reported on stderr although the run succeeds, so here a non-empty stderr
    // goes with exit code 0. `city` is listed before `wood`, though the file has them the other
    // way round.
    EXPECT_EQ(r.err, "holdout sim: " + save.string() +
                         ": values out of range, corrected: city 5 to 1, wood -100 to 0\n");
    // The same checks on the dump and on the save file: the corrected values must be used in the
    // run and also written back.
    for (const auto& prefs :
         {nlohmann::json::parse(slurp(dump))["prefs"], nlohmann::json::parse(slurp(save))}) {
        EXPECT_EQ(prefs["wood"], 0);
        EXPECT_EQ(prefs["city"], 1);
        EXPECT_EQ(prefs["day"], 2);
        EXPECT_EQ(prefs["gold"], -7);
    }
    const auto d = nlohmann::json::parse(slurp(dump));
    // Counted so that the position checks can't pass by finding no player at all.
    int players = 0;
    for (const auto& o : d["objects"])
        if (o["components"].contains("Player")) {
            ++players;
            // Within 1 of the start point on x and z, since two frames have run by the time of the
            // dump. The height is not checked.
            EXPECT_NEAR(o["position"][0].get<double>(), 100, 1) << o["position"];
            EXPECT_NEAR(o["position"][2].get<double>(), -40, 1) << o["position"];
        }
    EXPECT_EQ(players, 1);
}

TEST(SimSave, ASaveThatCannotBeWrittenFailsTheRun) {
    // An ordinary file stands where a folder is needed, so a path below it can't be opened for
    // writing, whatever rights the user has. The scene and the --set value are good, which leaves
    // the save as the only cause of exit code 2.
    auto blocker = scratch("not_a_folder");
    std::ofstream(blocker) << "a file where the save's folder should be";
    auto save = blocker / "save.json";
    auto r = runHoldout("sim --scene sim_scene.json --frames 3 --set day=3 --save '" + save.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(save.string()), std::string::npos) << r.err;
}

TEST(SimCity, RunsTwoSecondsAndDumpsTheScene) {
    auto dump = scratch("city.json");
    auto r = runHoldout("sim --seconds 2 --dump '" + dump.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // 2 seconds make 120 frames, so the default step is 1/60 s. The wall time differs from run to
    // run, so only its form is checked.
    EXPECT_TRUE(
        std::regex_match(r.out, std::regex(R"(sim: 120 frames, 2\.000 s game time, [0-9.]+ s wall time\n)")))
        << r.out;
    auto d = nlohmann::json::parse(slurp(dump));
    EXPECT_EQ(d["frame"], 120);
    EXPECT_EQ(d["time"], 2);
    bool camera = false;
    // The tag and the Camera component must be on the same object; finding them on two different
    // ones is not enough.
    for (auto& o : d["objects"])
        camera = camera || (o["tag"] == "MainCamera" && o["components"].contains("Camera"));
    EXPECT_TRUE(camera);
}

TEST(SimExample, TheDocumentedSceneLoadsWithItsPrefabOverrides) {
    auto dump = scratch("example.json");
    auto r = runHoldout("sim --scene example.json --frames 1 --dump '" + dump.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    int zombies = 0;
    auto d = nlohmann::json::parse(slurp(dump));
    for (auto& o : d["objects"]) {
        // The other objects in the scene are passed over; the total below makes sure that the
        // right number of zombies was checked.
        if (o["tag"] != "zombie") continue;
        ++zombies;
        EXPECT_EQ(o["components"]["Zombie"]["HP"], 8);
        // A reference to another object is dumped as that object's path.
        EXPECT_EQ(o["components"]["Zombie"]["player"], "Player");
        // One instance is checked for its exact place, the one with index 14.
        if (o["path"] == "Group/Zombie[14]") {
            EXPECT_EQ(o["position"], nlohmann::json::parse("[6, 0, 23]"));
        }
    }
    EXPECT_EQ(zombies, 15);
}

// Runs each scene twice with the same seed, settings and script, and compares the dumps as text
// without parsing them, so a change in key order or in the last digit of a number fails as well.
TEST(SimDeterminism, TheSameRunGivesTheSameDumpByteForByte) {
    // A falling body for the physics, and the built-in city for everything it grows into.
    const std::pair<const char*, const char*> runs[] = {
        {"--scene sim_scene.json", "0.1 down 200 150\n0.2 move 260 240\n1.0 up\n1.3 click Canvas/ItemBtn\n"},
        {"", "0.1 down 200 150\n0.2 move 260 240\n1.0 up\n1.2 tap 640 360\n"},
    };
    // An empty scene string leaves out --scene, which selects the built-in city. The scripts end
    // at 1.3 s and 1.2 s, inside the 1.5 s run, so all of their events are played.
    for (auto [scene, text] : runs) {
        SCOPED_TRACE(scene);
        auto script = scratch("walk.txt");
        // Opening the stream truncates the file, so the second script replaces the first under the
        // same name.
        std::ofstream(script) << text;
        std::string dumps[2];
        for (int i = 0; i < 2; ++i) {
            auto dump = scratch("det" + std::to_string(i) + ".json");
            auto r =
                runHoldout(std::string("sim ") + scene + " --seconds 1.5 --seed 7 --set day=2 --input '" +
                           script.string() + "' --dump '" + dump.string() + "'");
            ASSERT_EQ(r.code, 0) << r.err;
            dumps[i] = slurp(dump);
        }
        // Without this, two empty dumps would count as equal.
        EXPECT_FALSE(dumps[0].empty());
        EXPECT_EQ(dumps[0], dumps[1]);
    }
}

TEST(SimInputScript, FaultsAreRefusedWithFileAndLineBeforeTheRun) {
    auto script = scratch("bad_script.txt");
    auto dump = scratch("never.json");
    // A dump left from before would make the check at the end of this case meaningless.
    std::filesystem::remove(dump);
    std::ofstream(script) << "# a walk\n0.5 down 10 10\n\n0.7 jump\n";
    auto r = runHoldout("sim --scene sim_scene.json --frames 5 --input '" + script.string() + "' --dump '" +
                        dump.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(
        r.err,
        "holdout sim: " + script.string() +
            ":4: unknown event \"jump\" (down, move, up, tap, click, key, touchdown, touchmove, touchup or "
            "screen)\n");
    EXPECT_FALSE(std::filesystem::exists(dump));

    // This line is well formed, so it can only be refused by looking up its target in the loaded
    // scene. It too is due after the last frame.
    std::ofstream(script) << "0.5 click Canvas/Nothing\n";
    r = runHoldout("sim --scene sim_scene.json --frames 5 --input '" + script.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "holdout sim: " + script.string() + ":1: no object at \"Canvas/Nothing\"\n");
}

}  // namespace
}  // namespace holdout
