// The content loader: prefab instances and their overrides, references by path, every field kind,
// the file-to-dump round trip, and that refused content never runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "engine/content/Dump.h"
#include "engine/content/Loader.h"
#include "support/SimFixture.h"

namespace holdout {

// A component with a field of every kind the loader knows.
class ContentProbe : public Component {
    // Its tests check the loader by writing content that names this type, loading it, and
    // comparing these members with known values.
    HOLDOUT_COMPONENT(ContentProbe)
public:
    bool flag = false;
    int32_t number = 0;
    float ratio = 0;
    std::string label;
    Vec3 offset;
    Quat turn;
    Color tint;
    GameObject* self = nullptr;
    GameObject* child = nullptr;
    ContentProbe* peer = nullptr;
    std::vector<GameObject*> targets;
    std::vector<ContentProbe*> peers;
    std::vector<float> ratios;
    std::vector<int32_t> numbers;
    std::vector<std::string> labels;
    std::vector<Vec3> points;
    int32_t hits = 0;  // measured

    // One counter for all instances in the process, so it also holds wakes from other tests. A
    // test that reads it must set it to zero first, as RefusedContent_RunsNothingAndWritesNoSave
    // does.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

HOLDOUT_REGISTER(ContentProbe) {
    // Lets one object carry several of these. Hub has two: probe("Hub", 1) reaches the second, and
    // the dump writes it under the key "ContentProbe[1]".
    t.repeatable();
    t.field("flag", &ContentProbe::flag);
    t.field("number", &ContentProbe::number);
    t.field("ratio", &ContentProbe::ratio);
    t.field("label", &ContentProbe::label);
    t.field("offset", &ContentProbe::offset);
    t.field("turn", &ContentProbe::turn);
    t.field("tint", &ContentProbe::tint);
    t.field("self", &ContentProbe::self);
    t.field("child", &ContentProbe::child);
    t.field("peer", &ContentProbe::peer);
    t.field("targets", &ContentProbe::targets);
    t.field("peers", &ContentProbe::peers);
    t.field("ratios", &ContentProbe::ratios);
    t.field("numbers", &ContentProbe::numbers);
    t.field("labels", &ContentProbe::labels);
    t.field("points", &ContentProbe::points);
    // Registered with an extra false, unlike the fields above, yet the dump still writes it: the
    // dump test expects hits to be 0 for Hub.
    t.field("hits", &ContentProbe::hits, false);
}

// A component that cannot work without a partner on its object and two references.
class NeedyProbe : public Component {
    HOLDOUT_COMPONENT(NeedyProbe)
public:
    GameObject* target = nullptr;
    std::vector<ContentProbe*> peers;
    GameObject* spare = nullptr;  // may be left empty
};

HOLDOUT_REGISTER(NeedyProbe) {
    t.field("target", &NeedyProbe::target);
    t.field("peers", &NeedyProbe::peers);
    t.field("spare", &NeedyProbe::spare);
    // A required list may be empty, but may not hold null: "peers": [] loads, while ["A", null] is
    // refused at peers[1]. spare is left out here, so it may be null or absent.
    t.required("target", "peers");
    // The partner must sit on the same object. Without one the whole component is refused, even
    // when its own references are complete.
    t.needs<ContentProbe>();
}

// A component whose Component base is not at offset 0: references to it must be stored and read
// through its own type.
struct Tally {
    // The virtual destructor matters for the layout. With the usual C++ ABI on Unix, a first base
    // without virtual functions would give way to the polymorphic Component, which would then land
    // at offset 0 and leave the tests below nothing to check.
    virtual ~Tally() = default;
    int64_t counted = 0;
};

// Tally has to stay the first base. Swapping the two would put Component at the start of the
// object, and the ASSERT_NE on the two addresses would then fail.
class OffsetProbe : public Tally, public Component {
    HOLDOUT_COMPONENT(OffsetProbe)
public:
    OffsetProbe* peer = nullptr;
    std::vector<OffsetProbe*> peers;
};

HOLDOUT_REGISTER(OffsetProbe) {
    t.field("peer", &OffsetProbe::peer);
    t.field("peers", &OffsetProbe::peers);
    // Only the single reference is required. peers stays optional and may hold null, which the
    // test uses with ["B", null, "A"].
    t.required("peer");
}

namespace {

// The macro has to be a string literal, since the compiler joins it to "/content" as adjacent
// literals.
const std::filesystem::path kFixtures = HOLDOUT_FIXTURES_DIR "/content";

// Per process: other builds may run these tests at the same time.
std::filesystem::path scratchDir(const std::string& name) {
    // Builds only the path, for example holdout_content_list_4711 for process 4711. Each test
    // creates the directory itself, and create_directories accepts one that already exists.
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

class ContentLoad : public ::testing::Test {
protected:
    // The type must be known to the runtime before a scene that names it is loaded. gtest builds a
    // new fixture for each test, so this runs every time, on a fresh runtime.
    ContentLoad() { f.runtime.types().add<ContentProbe>(); }
    Scene& load(const std::string& file) {
        std::string error;
        auto s = loadSceneFile(f.runtime, 0, kFixtures / file, LoadOptions{defaultContentDir()}, &error);
        EXPECT_TRUE(s) << error;
        // ASSERT macros need a function returning void, so the failure is recorded by the EXPECT
        // above and the throw ends the test before it can use a missing scene.
        if (!s) throw std::runtime_error(error);
        // Ownership moves to the runtime here. The returned reference and the pointers found
        // through it are good only while that scene is the current one.
        return f.runtime.setScene(std::move(s));
    }
    // Finds a probe by object path in the current scene, so load() must come first. index counts
    // only the ContentProbes on that object, from 0. A missing object throws with its path, and an
    // index past the end throws from at().
    ContentProbe& probe(const std::string& path, int index = 0) {
        GameObject* o = f.scene().find(path);
        if (!o) throw std::runtime_error("no " + path);
        std::vector<ContentProbe*> all;
        o->getComponents(all);
        return *all.at(static_cast<size_t>(index));
    }
    test::SimFixture f;
};

TEST_F(ContentLoad, PrefabInstances_TakeCountGridAndOverrides) {
    Scene& s = load("probe.json");
    GameObject* units = s.find("Units");
    ASSERT_EQ(units->childCount(), 4);
    // Three copies in two columns, 4 apart both ways, starting at z 5: copy 1 moves to x 4, and
    // copy 2 starts the next row at x 0, z 9.
    const Vec3 grid[] = {{0, 0, 5}, {4, 0, 5}, {0, 0, 9}};
    for (int i = 0; i < 3; ++i) {
        GameObject* u = units->child(i);
        SCOPED_TRACE(u->path());
        EXPECT_EQ(u->name(), "Unit");
        EXPECT_TRUE(approxEqual(u->localPosition(), grid[i]));
        ContentProbe& p = *u->getComponent<ContentProbe>();
        EXPECT_EQ(p.number, 9);  // override over the template's 1
        EXPECT_EQ(p.self, u);    // "." is each copy itself
        // A reference to a child has to end at the copy's own part. Resolving it once for all
        // copies would make the second and third point into the first.
        EXPECT_EQ(p.child, u->child(0));
        EXPECT_EQ(u->child(0)->getComponent<ContentProbe>()->label, "part");
    }
    GameObject* odd = s.find("Units/Odd");
    EXPECT_FALSE(odd->activeSelf());
    EXPECT_EQ(odd->getComponent<ContentProbe>()->number, 1);
    // The first of several siblings with one name has no suffix, so Unit[1] is the second copy.
    EXPECT_EQ(odd->getComponent<ContentProbe>()->peer, &probe("Units/Unit[1]"));
    EXPECT_EQ(odd->getComponent<ContentProbe>()->label, "");  // the override on the others stays theirs

    GameObject* fromFile = s.find("FromFile");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->tag(), "part");
    EXPECT_TRUE(approxEqual(fromFile->localScale(), Vec3(1, 3, 1)));
    // A reference from inside the prefab up to its root must reach this instance's root object.
    EXPECT_EQ(probe("FromFile/Inner").self, fromFile);
}

TEST_F(ContentLoad, Fields_OfEveryKindAndReferencesByPath) {
    Scene& s = load("probe.json");
    ContentProbe& hub = probe("Hub");
    EXPECT_TRUE(hub.flag);
    EXPECT_EQ(hub.number, -7);
    EXPECT_FLOAT_EQ(hub.ratio, 0.25f);
    EXPECT_EQ(hub.label, "hub");
    EXPECT_TRUE(approxEqual(hub.offset, Vec3(1, 2, 3)));
    // Compares the angle between the two turns, which leaves room for rounding in the quaternion's
    // parts.
    EXPECT_NEAR(angle(hub.turn, Quat::euler(0, 90, 0)), 0, 1e-3);
    EXPECT_FLOAT_EQ(hub.tint.b, 1);
    EXPECT_FLOAT_EQ(hub.tint.a, 1);
    EXPECT_EQ(hub.self, s.find("Units/Unit[2]"));
    EXPECT_EQ(hub.peer, &probe("Units/Unit[1]"));
    // An empty entry keeps its place as null, so the entries after it do not shift: Hub/Arm stays
    // at index 2.
    EXPECT_EQ(hub.targets, (std::vector<GameObject*>{s.find("Units/Unit"), nullptr, s.find("Hub/Arm")}));
    EXPECT_EQ(hub.peers, (std::vector<ContentProbe*>{&probe("Units/Odd"), &probe("Units/Unit")}));
    // Exact comparison works because 0.5 and 1.5 have exact binary values.
    EXPECT_EQ(hub.ratios, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(hub.numbers, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(hub.labels, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(hub.points.size(), 2u);
    EXPECT_TRUE(approxEqual(hub.points[1], Vec3(0, 0, 1)));
    EXPECT_EQ(probe("Hub/Arm").self, s.find("Hub"));
    EXPECT_EQ(probe("Hub", 1).number, 2);
    EXPECT_FALSE(probe("Hub", 1).enabled());
}

TEST_F(ContentLoad, Dump_WritesWorldPoseLocalScaleAndFieldsAsPaths) {
    Scene& s = load("probe.json");
    auto dump = nlohmann::json::parse(dumpState(s, f.store, 1.5, 90));
    EXPECT_EQ(dump["time"], 1.5);
    EXPECT_EQ(dump["frame"], 90);
    // The map gives access by path but sorts its keys, so the order the dump wrote is kept
    // separately in the vector.
    std::map<std::string, nlohmann::json> byPath;
    std::vector<std::string> order;
    for (auto& o : dump["objects"]) {
        byPath[o["path"]] = o;
        order.push_back(o["path"]);
    }
    // Depth first: a parent comes before its children, and siblings keep their scene order, which
    // is why Odd follows the Unit copies and FromFile comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"Hub", "Hub/Arm", "Units", "Units/Unit", "Units/Unit/Part",
                                               "Units/Unit[1]", "Units/Unit[1]/Part", "Units/Unit[2]",
                                               "Units/Unit[2]/Part", "Units/Odd", "Units/Odd/Part",
                                               "FromFile", "FromFile/Inner"}));
    auto arm = byPath["Hub/Arm"];
    EXPECT_EQ(arm["position"], nlohmann::json::parse("[12, 0, 0]"));  // world: the hub's turn and scale
    // A quarter turn about y is (0, sin 45°, 0, cos 45°) in x, y, z, w order. JSON numbers compare
    // exactly, so this passes only if the dump itself rounds 0.70710678 to 0.707107.
    EXPECT_EQ(arm["rotation"], nlohmann::json::parse("[0, 0.707107, 0, 0.707107]"));
    EXPECT_EQ(arm["scale"], nlohmann::json::parse("[1, 1, 1]"));  // local
    auto hub = byPath["Hub"]["components"];
    EXPECT_EQ(byPath["Hub"]["tag"], "hub");
    EXPECT_EQ(hub["ContentProbe"]["self"], "Units/Unit[2]");
    EXPECT_EQ(hub["ContentProbe"]["peer"], "Units/Unit[1]");
    EXPECT_EQ(hub["ContentProbe"]["child"], nullptr);
    EXPECT_EQ(hub["ContentProbe"]["targets"], nlohmann::json::parse(R"(["Units/Unit", null, "Hub/Arm"])"));
    // A component reference is written as the path of the object that carries it, the same form
    // the content files use.
    EXPECT_EQ(hub["ContentProbe"]["peers"], nlohmann::json::parse(R"(["Units/Odd", "Units/Unit"])"));
    EXPECT_EQ(hub["ContentProbe"]["tint"], nlohmann::json::parse("[0.5, 0.25, 1, 1]"));
    EXPECT_EQ(hub["ContentProbe"]["turn"], nlohmann::json::parse("[0, 0.707107, 0, 0.707107]"));
    EXPECT_EQ(hub["ContentProbe"]["hits"], 0);  // measured fields are dumped too
    EXPECT_EQ(hub["ContentProbe[1]"]["number"], 2);
    EXPECT_EQ(byPath["Units/Odd"]["active"], false);
    // Part is switched on itself but sits under the inactive Odd, so the two flags differ.
    EXPECT_EQ(byPath["Units/Odd/Part"]["activeInHierarchy"], false);
    EXPECT_EQ(byPath["Units/Odd/Part"]["active"], true);
}

TEST_F(ContentLoad, Dump_StillWritesTextThatIsNotUtf8) {
    // Game code may cut a label inside a character; the dump must not throw on it.
    Scene& s = load("probe.json");
    // The name ends with the first two bytes of a three-byte character, and 0xff never occurs in
    // UTF-8. Together with the store key below, this puts bad bytes in a name, a tag and a key.
    // nlohmann's dump throws on such text by default.
    s.createObject("Cut\xe2\x98", nullptr).setTag("\xff");
    f.store.set("k\xff", 1);
    std::string dump;
    ASSERT_NO_THROW(dump = dumpState(s, f.store, 0, 0));
    auto parsed = nlohmann::json::parse(dump);
    // The two leftover bytes become a single U+FFFD, not one for each byte. The new object is last
    // because it was added last at the root.
    EXPECT_EQ(parsed["objects"].back()["path"], "Cut\xef\xbf\xbd");
}

TEST(ContentSession, RefusedContent_RunsNothingAndWritesNoSave) {
    auto dir = scratchDir("holdout_content_session");
    std::filesystem::create_directories(dir);
    // A sound object first, then a dangling reference: the first one must not wake.
    std::ofstream(dir / "scene.json") << R"({"objects": [
        {"name": "A", "components": [{"type": "ContentProbe"}]},
        {"name": "B", "components": [{"type": "ContentProbe", "self": "Nowhere"}]}]})";
    // A save left in a directory with the same name would make the final check fail for the wrong
    // reason.
    std::filesystem::remove(dir / "save.json");
    ContentProbe::awakes = 0;
    SessionOptions o;
    o.scene = (dir / "scene.json").string();
    o.save = (dir / "save.json").string();
    // The session makes its own runtime, so the test cannot register the type there and passes it
    // in through the options.
    o.extraTypes = {&ContentProbe::staticType()};
    o.sets = {{"day", 3}};
    std::string error;
    auto session = openSession(o, &error);
    EXPECT_EQ(session, nullptr);
    // The message leads to the exact spot: file, object index, component index, type, field, then
    // the reason.
    EXPECT_EQ(error, o.scene + ": objects[1].components[0] (ContentProbe).self: no object at \"Nowhere\"");
    EXPECT_EQ(ContentProbe::awakes, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "save.json"));
}

TEST(ContentSession, RequiredReferencesAndPartners_AreRefusedWhenMissing) {
    auto dir = scratchDir("holdout_content_required");
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "scene.json").string();
    const std::string probe = R"({"type": "ContentProbe"})";
    struct Case {
        // The inside of the NeedyProbe's JSON object, without its braces or type, spliced in after
        // "type".
        std::string needy;
        bool partner;
        std::string error;  // empty: loads
    } cases[] = {
        {R"("target": "A", "peers": ["A"])", true, ""},
        {R"("target": "A", "peers": [], "spare": null)", true, ""},
        {R"("peers": ["A"])", true,
         ": objects[0].components[1] (NeedyProbe).target: is required: name an object"},
        {R"("target": "A", "peers": ["A", null])", true,
         ": objects[0].components[1] (NeedyProbe).peers[1]: is required: name an object with a ContentProbe"},
        {R"("target": "A", "peers": [])", false,
         ": objects[0].components[0] (NeedyProbe): NeedyProbe needs a ContentProbe on its object (\"A\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needy);
        std::string components = std::string(R"({"type": "NeedyProbe", )") + c.needy + "}";
        // The partner goes first and pushes NeedyProbe to index 1. That is why the errors with a
        // partner name components[1] and the one without names components[0].
        if (c.partner) components = probe + ", " + components;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader reads it.
        std::ofstream(file) << R"({"objects": [{"name": "A", "components": [)" << components << "]}]}";
        test::SimFixture fx;
        fx.runtime.types().add<ContentProbe>();
        fx.runtime.types().add<NeedyProbe>();
        std::string error;
        auto s = loadSceneFile(fx.runtime, 0, file, LoadOptions{defaultContentDir()}, &error);
        if (c.error.empty())
            EXPECT_TRUE(s) << error;
        else
            EXPECT_EQ(error, file + c.error);
    }
}

TEST(ContentSession, ReferencesToAComponentWithAnotherFirstBase_LoadAndDumpAsTheirObjects) {
    auto dir = scratchDir("holdout_content_offset");
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "scene.json").string();
    std::ofstream(file) << R"({"objects": [
        {"name": "A", "components": [{"type": "OffsetProbe", "peer": "B", "peers": ["B", null, "A"]}]},
        {"name": "B", "components": [{"type": "OffsetProbe", "peer": "A"}]}]})";
    test::SimFixture fx;
    fx.runtime.types().add<OffsetProbe>();
    std::string error;
    auto s = loadSceneFile(fx.runtime, 0, file, LoadOptions{defaultContentDir()}, &error);
    ASSERT_TRUE(s) << error;
    auto* a = s->find("A")->getComponent<OffsetProbe>();
    auto* b = s->find("B")->getComponent<OffsetProbe>();
    // Comparing the pointers directly would convert a to Component* first and always find them
    // equal. The casts to void* compare the raw addresses.
    ASSERT_NE(static_cast<void*>(a), static_cast<void*>(static_cast<Component*>(a)));  // the case at hand
    // A names B, which comes later in the file, so references can be resolved only once the
    // objects exist. A Component address stored here without conversion would miss the start of B
    // and fail this comparison.
    EXPECT_EQ(a->peer, b);
    EXPECT_EQ(b->peer, a);
    EXPECT_EQ(a->peers, (std::vector<OffsetProbe*>{b, nullptr, a}));
    EXPECT_EQ(&a->peer->gameObject(), s->find("B"));
    auto dump = nlohmann::json::parse(dumpState(*s, fx.store, 0, 0));
    auto components = dump["objects"][0]["components"]["OffsetProbe"];
    EXPECT_EQ(components["peer"], "B");
    EXPECT_EQ(components["peers"], nlohmann::json::parse(R"(["B", null, "A"])"));

    // The required check reads the reference through its own type too.
    std::ofstream(file) << R"({"objects": [{"name": "A", "components": [{"type": "OffsetProbe"}]}]})";
    // The earlier scene s stays alive and unaffected; only the file was overwritten, as ofstream
    // truncates by default.
    EXPECT_FALSE(loadSceneFile(fx.runtime, 0, file, LoadOptions{defaultContentDir()}, &error));
    EXPECT_EQ(error, file +
                         ": objects[0].components[0] (OffsetProbe).peer: is required: name an object with a "
                         "OffsetProbe");
}

TEST(ContentSession, ReloadByBuildIndex_BuildsTheSceneAgainAndSurvivesAFileGoneBad) {
    auto dir = scratchDir("holdout_content_reload");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "scene.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "ContentProbe"}]}]})";
    SessionOptions o;
    o.scene = (dir / "scene.json").string();
    o.sets = {{"day", 4}};
    o.extraTypes = {&ContentProbe::staticType()};
    std::string error;
    auto session = openSession(o, &error);
    ASSERT_TRUE(session) << error;
    EXPECT_EQ(session->store().get("day"), 4);
    Scene* first = &session->scene();
    // Marks the live component. A rebuilt scene shows 0 again, while a scene merely kept would
    // still show 5.
    first->find("A")->getComponent<ContentProbe>()->hits = 5;
    session->runtime().requestLoad(0);
    // requestLoad only asks for the load, so a frame is run before the result is checked. From
    // here on the scene is fetched from the session again, because first belonged to the old one.
    session->runtime().frame(1.0f / 60);
    ASSERT_NE(session->scene().find("A"), nullptr);
    EXPECT_EQ(session->scene().find("A")->getComponent<ContentProbe>()->hits, 0);
    // The scene built by openSession counts as the first.
    EXPECT_EQ(session->runtime().scenesLoaded(), 2);

    std::ofstream(dir / "scene.json") << "{ broken";
    session->runtime().requestLoad(0);
    session->runtime().frame(1.0f / 60);
    // When the reload fails, the old scene is not kept: the session goes on with an empty one and
    // reports the reason through loadError().
    EXPECT_TRUE(session->scene().objects().empty());
    EXPECT_NE(session->loadError().find("line 1"), std::string::npos) << session->loadError();
    session->runtime().frame(1.0f / 60);  // an empty scene runs on
}

TEST(ContentSession, ABadSceneListIsRefusedNamingItsPlace) {
    auto dir = scratchDir("holdout_content_list");
    std::filesystem::create_directories(dir);
    const std::string list = (dir / "scenes.json").string();
    struct Case {
        const char* text;
        // The full expected message. Columns count from 1: in the trailing comma case the comma is
        // character 25 and the brace 26. In the last case -1e400 starts at 32 and lies beyond the
        // range of a double. The test never writes city.json, so these list errors must be found
        // before that file is opened.
        std::string error;
    } cases[] = {
        {R"({"scenes": []})", list + ": scenes: needs at least one scene"},
        {R"({"scenes": ["city.json", 3]})", list + ": scenes[1]: expected a file name, got 3"},
        {R"({"levels": ["city.json"]})", list + ": scenes: expected a list of scene files"},
        {R"({"scenes": ["city.json"],})", list +
                                              ": line 1, column 26: syntax error while parsing object key - "
                                              "unexpected '}'; expected string literal"},
        {R"({"scenes": ["missing.json"]})", (dir / "missing.json").string() + ": cannot be read"},
        {R"({"scenes": ["city.json"], "n": -1e400})",
         list + ": line 1, column 32: the number -1e400 is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(dir / "scenes.json") << c.text;
        SessionOptions o;
        // No scene is named in the options, so the session takes its scenes from scenes.json in
        // this directory.
        o.contentDir = dir.string();
        std::string error;
        EXPECT_EQ(openSession(o, &error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace holdout
