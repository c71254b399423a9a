// Object paths: the one reading of "A/B", "Name[1]", "." and "..", shared by content references,
// scene lookups, animation children and the input script, and the one writing the dump relies on.

#include "engine/scene/ObjectPath.h"

#include <gtest/gtest.h>

#include "support/SimFixture.h"

namespace holdout {
namespace {

struct PathScene {
    test::SimFixture f;
    GameObject& a0 = f.object("A");
    GameObject& c0 = f.object("C", &a0);
    GameObject& c1 = f.object("C", &a0);
    GameObject& odd = f.object("D[x]", &a0);
    GameObject& a1 = f.object("A");
    GameObject& slot = f.object("Slot[1]");  // a name that reads like an index
};

TEST(ObjectPath, FindsByEveryFormAndRefusesMalformedPaths) {
    PathScene s;
    struct Case {
        const char* path;
        GameObject* base;
        GameObject* want;
    } cases[] = {
        {"A", nullptr, &s.a0},
        {"A[0]", nullptr, &s.a0},  // the first, as "A"
        {"A[1]", nullptr, &s.a1},
        {"A[01]", nullptr, &s.a1},
        {"A[2]", nullptr, nullptr},
        {"A/C[1]", nullptr, &s.c1},
        {"A[1]/C", nullptr, nullptr},
        {"Slot[1]", nullptr, &s.slot},  // no second "Slot": the literal name
        {"A/D[x]", nullptr, &s.odd},    // not an index
        {"A[-1]", nullptr, nullptr},    // a name, and there is none
        {"A/../A[1]", nullptr, &s.a1},  // ".." inside an absolute path
        {"A/C/..", nullptr, &s.a0},
        {"A/.", nullptr, &s.a0},
        {"./C", &s.a0, &s.c0},
        {"./C", nullptr, nullptr},  // relative with nothing to start from
        {"..", &s.c1, &s.a0},
        {"../A[1]", &s.a0, &s.a1},
        {"../C[1]", &s.c0, &s.c1},
        {"..", &s.a0, nullptr},  // the roots themselves are no object
        {"../..", &s.a0, nullptr},
        {".", &s.a0, &s.a0},
        {"A", &s.c0, &s.a0},  // a path not starting with "." starts at the roots
        // Malformed: empty steps or nothing at all.
        {"A/", nullptr, nullptr},
        {"A//C", nullptr, nullptr},
        {"/A", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.base ? " from " + c.base->path() : ""));
        auto p = ObjectPath::parse(c.path);
        EXPECT_EQ(p ? p->find(s.f.scene(), c.base) : nullptr, c.want);
        if (!c.base) {
            EXPECT_EQ(s.f.scene().find(c.path), c.want);
        }
    }
    for (const char* bad : {"A/", "A//C", "/A", ""}) EXPECT_FALSE(ObjectPath::parse(bad)) << bad;
}

TEST(ObjectPath, WritesWhatItReadsBack) {
    PathScene s;
    struct Case {
        GameObject* object;
        const char* path;
    } cases[] = {
        {&s.a0, "A"},      {&s.a1, "A[1]"},    {&s.c0, "A/C"},
        {&s.c1, "A/C[1]"}, {&s.odd, "A/D[x]"}, {&s.slot, "Slot[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.object->path(), c.path);
        EXPECT_EQ(s.f.scene().find(c.object->path()), c.object);
    }
    // Formatting a parsed path writes each step in its one spelling.
    struct Text {
        const char* in;
        const char* out;
    } texts[] = {{"A[0]/C", "A/C"}, {"A[01]", "A[1]"}, {"./C[2]/..", "./C[2]/.."}, {"A/D[x]", "A/D[x]"}};
    for (const Text& t : texts) EXPECT_EQ(ObjectPath::parse(t.in)->format(), t.out) << t.in;
}

TEST(ObjectPath, AnIndexedNameReadsAsTheIndexFirst) {
    // The written form of a first "Slot[1]" is ambiguous once a second "Slot" exists: the index wins.
    PathScene s;
    GameObject& slot0 = s.f.object("Slot");
    GameObject& slotSecond = s.f.object("Slot");
    EXPECT_EQ(s.slot.path(), "Slot[1]");
    EXPECT_EQ(slotSecond.path(), "Slot[1]");
    EXPECT_EQ(s.f.scene().find("Slot[1]"), &slotSecond);
    EXPECT_EQ(s.f.scene().find("Slot"), &slot0);
}

}  // namespace
}  // namespace holdout
