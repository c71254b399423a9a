// Building content the game cannot work with is refused at load, naming the file and the field;
// and the built-in city's unlock volumes do not overlap, so one step never pays two points.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/content/Loader.h"
#include "engine/physics/Collider.h"
#include "game/building/UnlockPoint.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

namespace fs = std::filesystem;

// One point with everything it needs; each case below breaks one thing.
const std::string kPoint = R"({"name": "Point", "components": [
    {"type": "BoxCollider", "isTrigger": true},
    {"type": "UnlockScaffold", "fill": "./Fill", "price": "./Price", "price1": "./Price1", "appear": ["Tower"],
     "wood": true, "woodneeded": 5, "metal": true, "metalneeded": 2, "ScaffoldNum": 1}],
  "children": [{"name": "Fill", "components": [{"type": "Image"}]},
               {"name": "Price", "components": [{"type": "Text"}]},
               {"name": "Price1", "components": [{"type": "Text"}]}]},
  {"name": "Tower"})";

// A price label over that point.
const std::string kLabel = R"({"name": "Label", "components": [
    {"type": "priceLabel", "point": "Point", "back": "./Back", "rows": ["./Back/R", "./Back/R1"],
     "icons": ["./Back/R/I", "./Back/R1/I"], "counts": ["./Back/R/C", "./Back/R1/C"], "panels": ["Panel"]}],
  "children": [{"name": "Back", "components": [{"type": "Image"}], "children": [
    {"name": "R", "children": [{"name": "I", "components": [{"type": "Icon"}]}, {"name": "C", "components": [{"type": "Text"}]}]},
    {"name": "R1", "children": [{"name": "I", "components": [{"type": "Icon"}]}, {"name": "C", "components": [{"type": "Text"}]}]}]}]},
  {"name": "Panel", "components": [{"type": "Image"}]})";

// Writes a player whose sink lists the given number of wood pieces and always five metal ones. All
// entries of a list name the same child, which is enough for checks on length and nulls. With
// nullMetal the third metal entry, index 2, becomes null while the list keeps its length.
std::string sink(int woods, bool nullMetal) {
    std::string w, m;
    for (int i = 0; i < woods; ++i) w += std::string(i ? ", " : "") + "\"./W\"";
    for (int i = 0; i < 5; ++i) m += std::string(i ? ", " : "") + (nullMetal && i == 2 ? "null" : "\"./M\"");
    return R"({"name": "Player", "components": [{"type": "moneysink", "woods": [)" + w + "], \"metals\": [" +
           m + R"(]}], "children": [{"name": "W"}, {"name": "M"}]})";
}

// Changes only the first match, in a copy, so the shared constants stay whole for the next case.
// If the text is not found, std::string::replace throws out_of_range, so a case whose pattern no
// longer fits its JSON fails loudly instead of loading unbroken content.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(BuildingContent, RefusesPointsSinksAndBuildingsThatCannotWork) {
    // A matched pair: the open part sits on the house and the close part on its inactive child,
    // both naming the same roof. Three cases below break it, by losing either part or by emptying
    // the first roof list.
    const std::string house =
        R"({"name": "House", "components": [{"type": "buildingOpen", "roofs": ["./Roof"]}],
            "children": [{"name": "Roof"}, {"name": "Exit", "active": false,
                          "components": [{"type": "BuildingClose", "roofs": ["../Roof"]}]}]})";
    // Each row holds a list of JSON objects with one fault and two pieces of text the error must
    // contain. When adding a row, keep the rest of its content valid, or another refusal may come
    // first and hide the one under test.
    const struct {
        // Also the name of the JSON file written for the case, so it must be unique and fit for a
        // file name.
        const char* name;
        std::string objects;
        const char* field;
        const char* says;
    } cases[] = {
        {"few_woods", sink(4, false), "woods", "at least 5"},
        {"null_metal", sink(5, true), "metals[2]", "is required"},
        {"negative_need", replaced(kPoint, "\"woodneeded\": 5", "\"woodneeded\": -5"), "woodneeded",
         "negative"},
        {"no_price", replaced(kPoint, "\"price\": \"./Price\"", "\"price\": null"), "price", "is required"},
        {"no_fill", replaced(kPoint, "\"fill\": \"./Fill\"", "\"fill\": null"), "fill", "is required"},
        {"metal_without_price1", replaced(kPoint, "\"price1\": \"./Price1\"", "\"price1\": null"), "price1",
         "takes metal"},
        {"null_appear", replaced(kPoint, "[\"Tower\"]", "[\"Tower\", null]"), "appear[1]", "is required"},
        {"null_disappear",
         replaced(
             replaced(replaced(kPoint, "UnlockScaffold", "UnlockNextCity"), ", \"price1\": \"./Price1\"", ""),
             R"("wood": true, "woodneeded": 5, "metal": true, "metalneeded": 2, "ScaffoldNum": 1)",
             R"("disappear": [null], "killNeeded": 3)"),
         "disappear[0]", "is required"},
        {"doghouse_number_zero",
         replaced(replaced(kPoint, "UnlockScaffold", "UnlockDogHouse"),
                  R"("metal": true, "metalneeded": 2, "ScaffoldNum": 1)", R"("ScaffoldNum": 0)"),
         "ScaffoldNum", "1 or more"},
        {"open_without_close", replaced(house, "\"BuildingClose\"", "\"buildingOpen\""), "buildingOpen",
         "needs a BuildingClose"},
        {"close_without_open",
         replaced(house, "\"type\": \"buildingOpen\", \"roofs\": [\"./Roof\"]", "\"type\": \"Text\""),
         "BuildingClose", "buildingOpen"},
        {"label_over_no_point",
         kPoint + ", " + replaced(kLabel, "\"point\": \"Point\"", "\"point\": \"Tower\""), "point",
         "carries no unlock point"},
        {"label_with_one_row",
         kPoint + ", " + replaced(kLabel, "[\"./Back/R\", \"./Back/R1\"]", "[\"./Back/R\"]"), "rows",
         "two rows"},
        {"label_panel_not_drawn", kPoint + ", " + replaced(kLabel, "[\"Panel\"]", "[\"Tower\"]"), "panels",
         "no user interface element"},
        {"empty_roofs", replaced(house, "\"roofs\": [\"./Roof\"]", "\"roofs\": []"), "roofs",
         "at least 1 roof piece"},
    };
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("holdout_building_content_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / (std::string(c.name) + ".json");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it.
        std::ofstream(file) << "{\"objects\": [" << c.objects << "]}";
        // A new fixture for each case, so no case sees the runtime of the one before.
        test::SimFixture f;
        std::string error;
        auto scene = loadSceneFile(f.runtime, 0, file, LoadOptions{defaultContentDir()}, &error);
        EXPECT_FALSE(scene);
        // Refusal alone is not enough: the three searches make sure that the message names this
        // file, the field and the reason, so a case cannot pass on an unrelated error.
        EXPECT_NE(error.find(file.filename().string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Reached even when a case fails, since the checks in the loop are non-fatal.
    fs::remove_all(dir);
}

TEST(BuildingContent, TheCitysUnlockVolumesDoNotOverlap) {
    test::SimFixture f;
    const fs::path dir = defaultContentDir();
    std::string error;
    auto scene = loadSceneFile(f.runtime, 0, dir / "city.json", LoadOptions{dir}, &error);
    ASSERT_TRUE(scene) << error;
    struct Box {
        std::string path;
        Vec3 lo, hi;
        // Borrowed from the scene, which is declared before the list of boxes and so outlives it.
        const UnlockPoint* point;
    };
    // A stand-in raised by a completed point takes its place: the two are never up together.
    auto standsIn = [](const UnlockPoint& a, const UnlockPoint& b) {
        // True when b's completion raises a's object. The relation runs one way, so callers ask in
        // both orders.
        return std::find(b.appear.begin(), b.appear.end(), &a.gameObject()) != b.appear.end();
    };
    std::vector<Box> boxes;
    for (const auto& o : scene->objects()) {
        if (!o->getComponent<UnlockPoint>()) continue;
        auto* volume = o->getComponent<BoxCollider>();
        // Checked before the volume is read below; a point without a trigger box ends the test
        // here.
        ASSERT_TRUE(volume && volume->isTrigger) << o->path() << " has no trigger box";
        const Vec3 c = o->transformPoint(volume->center);
        const Vec3 s = o->lossyScale();
        // Unturned or turned about y: the footprint's half extent covers either axis.
        const float r = std::hypot(volume->size.x * s.x, volume->size.z * s.z) / 2;
        // Half the footprint's diagonal is used on both axes, which is wider than an unturned box.
        // A 3 by 3 volume reaches 2.12 from its centre instead of 1.5, so two of them need centres
        // more than about 4.24 apart along x or z. Content that only just clears can therefore
        // still be refused.
        boxes.push_back({o->path(), c - Vec3{r, volume->size.y * s.y / 2, r},
                         c + Vec3{r, volume->size.y * s.y / 2, r}, o->getComponent<UnlockPoint>()});
    }
    // Without a lower bound, a scene in which no points were found would pass with nothing
    // compared.
    ASSERT_GE(boxes.size(), 8u);
    // Starting j after i visits each pair once and never compares a box with itself.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            if (standsIn(*a.point, *b.point) || standsIn(*b.point, *a.point)) continue;
            // Height is left out: one volume above another still counts as overlapping. The
            // comparisons are strict, so boxes that just touch overlap too.
            const bool apart = a.hi.x < b.lo.x || b.hi.x < a.lo.x || a.hi.z < b.lo.z || b.hi.z < a.lo.z;
            EXPECT_TRUE(apart) << a.path << " overlaps " << b.path;
        }
}

}  // namespace
}  // namespace holdout
