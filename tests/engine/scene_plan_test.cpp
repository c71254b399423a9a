// Loading a scene again from the plan its first load recorded, and building it ahead in the frames'
// spare time: the scene is the one its files make, the game that plays meanwhile is untouched, and
// a file that changed (or went) is read again, a fault reported with its place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Game.h"
#include "engine/content/Dump.h"
#include "engine/content/Loader.h"
#include "engine/content/SceneLibrary.h"
#include "engine/scene/ComponentType.h"

namespace holdout {

// A component that names a file of the content folder, as sound and music components do.
class NoteProbe : public Component {
    HOLDOUT_COMPONENT(NoteProbe)
public:
    std::string note;
    int32_t count = 0;
};
HOLDOUT_REGISTER(NoteProbe) {
    t.field("note", &NoteProbe::note);
    t.field("count", &NoteProbe::count);
    t.namesFile("note", "notes/*.txt", "note");
}

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

fs::path scratchDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A change of the file's time alone, as an editor saving the same text makes.
void touch(const fs::path& file) {
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
}

std::string dump(const Scene& scene, const Session& s) {
    return dumpState(scene, const_cast<Session&>(s).store(), 0, 0);
}

std::unique_ptr<Session> cityIn(const fs::path& content) {
    SessionOptions o;
    o.contentDir = content.string();
    o.sets = {{"day", 11}, {"tut", 6}};
    std::string error;
    auto s = openSession(o, &error);
    EXPECT_TRUE(s) << error;
    return s;
}

TEST(ScenePlan, TheCityFromItsPlanOrBuiltAheadIsTheSceneItsFilesMake) {
    std::string error;
    auto session = cityIn(defaultContentDir());
    ASSERT_TRUE(session);
    Runtime& rt = session->runtime();
    const fs::path file = session->scenes().files[0];
    auto loaded = loadSceneFile(rt, 0, file, LoadOptions{defaultContentDir()}, &error);
    ASSERT_TRUE(loaded) << error;
    const std::string expected = dump(*loaded, *session);

    auto planned = session->library().build(rt, 0, &error);
    ASSERT_TRUE(planned) << error;
    EXPECT_EQ(dump(*planned, *session), expected);

    // With no time to spare, each turn still goes a slice further; the city takes many.
    int turns = 0;
    while (!session->library().prepared(0) && turns < 100000) {
        session->library().prepare(rt, 0, std::chrono::microseconds(0));
        ++turns;
    }
    EXPECT_GT(turns, 10);
    auto ahead = session->library().build(rt, 0, &error);
    ASSERT_TRUE(ahead) << error;
    EXPECT_FALSE(session->library().prepared(0));  // taken
    EXPECT_EQ(dump(*ahead, *session), expected);
    const SceneLibrary::Counts made = session->library().counts();
    EXPECT_EQ(made.fromFiles, 1);  // the first load only
    EXPECT_EQ(made.fromPlan, 1);
    EXPECT_EQ(made.builtAhead, 1);
}

// Two games load the city again at the same frame: one takes the scene its frames built ahead, the
// other builds nothing ahead and finds its scene file changed, so it loads the files. Both play on
// alike.
TEST(ScenePlan, ACityBuiltAheadPlaysOnAsOneLoadedFromItsFiles) {
    const fs::path content = scratchDir("holdout_plan_city");
    fs::copy(defaultContentDir(), content, fs::copy_options::recursive);
    auto ahead = cityIn(defaultContentDir()), fromFiles = cityIn(content);
    ASSERT_TRUE(ahead && fromFiles);
    fromFiles->runtime().setScenePreparer(nullptr);
    for (int i = 0; i < 300; ++i) {
        ahead->runtime().frame(kDt);
        fromFiles->runtime().frame(kDt);
    }
    EXPECT_EQ(dump(ahead->scene(), *ahead), dump(fromFiles->scene(), *fromFiles));
    EXPECT_TRUE(ahead->library().prepared(0));
    touch(content / "city.json");
    for (Session* s : {ahead.get(), fromFiles.get()}) s->runtime().requestLoad(0);
    for (int i = 0; i < 600; ++i) {
        ahead->runtime().frame(kDt);
        fromFiles->runtime().frame(kDt);
    }
    EXPECT_EQ(ahead->library().counts().builtAhead, 1);
    EXPECT_EQ(fromFiles->library().counts().fromFiles, 2);
    EXPECT_EQ(dump(ahead->scene(), *ahead), dump(fromFiles->scene(), *fromFiles));
    fs::remove_all(content);
}

TEST(ScenePlan, ALoadAgainReadsWhatChangedAndRefusesWhatWentWithItsPlace) {
    struct Case {
        const char* what;
        void (*change)(const fs::path& content);
        int box, spare;     // the counts the scene loaded again holds, or
        const char* error;  // the load's message, after the scene file's path
    } cases[] = {
        {"nothing changed", nullptr, 1, 2, nullptr},
        {"a prefab rewritten",
         [](const fs::path& content) {
             write(content / "parts/box.json",
                   R"({"name": "Box", "components": [{"type": "NoteProbe", "count": 7}]})");
         },
         7, 2, nullptr},
        {"a prefab taken away", [](const fs::path& content) { fs::remove(content / "parts/box.json"); }, 0, 0,
         ": objects[0].prefab: no prefab named \"parts/box.json\""},
        {"a file a component names taken away",
         [](const fs::path& content) { fs::remove(content / "notes/a.txt"); }, 0, 0,
         ": objects[1].components[0] (NoteProbe).note: no note \"a\": the content has no notes/a.txt"},
        {"a prefab put in the content folder, over the one beside the scene",
         [](const fs::path& content) {
             write(content / "parts/spare.json", R"({"name": "Spare", "components": [{"type": "NoteProbe",
                                                     "note": "a", "count": 9}]})");
         },
         1, 9, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = scratchDir("holdout_plan_files");
        const fs::path content = root / "content";
        write(content / "scenes.json", R"({"scenes": ["../levels/scene.json"]})");
        write(content / "notes/a.txt", "la");
        write(content / "parts/box.json",
              R"({"name": "Box", "components": [{"type": "NoteProbe", "count": 1}]})");
        write(root / "levels/parts/spare.json",
              R"({"name": "Spare", "components": [{"type": "NoteProbe", "note": "a", "count": 2}]})");
        write(root / "levels/scene.json", R"({"objects": [{"prefab": "parts/box.json"},
                                     {"name": "Noted", "components": [{"type": "NoteProbe", "note": "a"}]},
                                     {"prefab": "parts/spare.json"}]})");
        SessionOptions o;
        o.contentDir = content.string();
        o.extraTypes = {&NoteProbe::staticType()};
        std::string error;
        auto session = openSession(o, &error);
        ASSERT_TRUE(session) << error;
        for (int i = 0; i < 3; ++i) session->runtime().frame(kDt);
        ASSERT_TRUE(session->library().prepared(0));

        if (c.change) c.change(content);
        session->runtime().requestLoad(0);
        session->runtime().frame(kDt);
        // Built ahead when nothing changed; else from the files, never from a plan gone stale.
        EXPECT_EQ(session->library().counts().builtAhead, c.change ? 0 : 1);
        EXPECT_EQ(session->library().counts().fromFiles, c.change ? 2 : 1);
        EXPECT_EQ(session->library().counts().fromPlan, 0);
        if (c.error) {
            EXPECT_TRUE(session->scene().objects().empty());
            EXPECT_EQ(session->loadError().substr(0, session->loadError().find(" and no file")),
                      session->scenes().files[0].string() + c.error);
        } else {
            ASSERT_EQ(session->loadError(), "");
            EXPECT_EQ(session->scene().find("Box")->getComponent<NoteProbe>()->count, c.box);
            EXPECT_EQ(session->scene().find("Spare")->getComponent<NoteProbe>()->count, c.spare);
        }
        session.reset();
        fs::remove_all(root);
    }
}

}  // namespace
}  // namespace holdout
