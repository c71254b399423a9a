// The integer store and its save file: round trips, atomic writes, refused files.

#include "engine/prefs/Store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace holdout {
namespace {

namespace fs = std::filesystem;

struct StoreFile : ::testing::Test {
    fs::path dir;
    fs::path file;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("holdout_store_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "save.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string read() {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(StoreFile, ValuesRoundTripThroughTheFile) {
    std::string error;
    {
        auto s = FileStore::open(file, &error);
        ASSERT_TRUE(s) << error;
        EXPECT_FALSE(s->has("day"));
        s->set("day", 3);
        s->set("wood", 0);
        s->set("kill", -2147483647 - 1);
        s->endFrame();
    }
    auto s = FileStore::open(file, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->get("day"), 3);
    EXPECT_TRUE(s->has("wood"));
    EXPECT_EQ(s->get("wood", 15), 0) << "a stored 0 is a value, not a missing key";
    EXPECT_EQ(s->get("kill"), -2147483647 - 1);
    EXPECT_EQ(s->get("missing", 7), 7);
}

TEST_F(StoreFile, WritesOnlyAtTheEndOfAFrameThatChangedSomething) {
    std::string error;
    auto s = FileStore::open(file, &error);
    ASSERT_TRUE(s);
    s->endFrame();
    EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing written";
    s->set("day", 1);
    EXPECT_FALSE(fs::exists(file)) << "not on the hot path";
    s->endFrame();
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(StoreFile, AFailedRenameLeavesTheOldFileWhole) {
    write("{\"day\": 2}");
    std::string error;
    auto s = FileStore::open(file, &error);
    ASSERT_TRUE(s) << error;
    s->setRenameForTest([](const fs::path&, const fs::path&) { return false; });  // the crash point
    s->set("day", 3);
    s->endFrame();
    EXPECT_EQ(read(), "{\"day\": 2}");
    EXPECT_FALSE(s->writeError().empty());
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp"))) << "no stray temporary file";

    s->setRenameForTest(nullptr);
    s->endFrame();  // still dirty: the next frame writes it
    auto again = FileStore::open(file, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get("day"), 3);
}

TEST_F(StoreFile, BadFilesAreRefusedWithTheirNameAndLeftAlone) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"{\"day\": 3", "not a valid save file"},
        {"[1, 2]", "JSON object"},
        {"{\"day\": 1.5}", "\"day\""},
        {"{\"day\": \"3\"}", "\"day\""},
        {"{\"wood\": 2147483648}", "\"wood\""},
        {"{\"wood\": -2147483649}", "\"wood\""},
        {"{\"gun1\": true}", "\"gun1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write(c.text);
        std::string error;
        EXPECT_EQ(FileStore::open(file, &error), nullptr);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(read(), c.text) << "never overwritten";
    }
}

TEST(MemoryStore, HasGetSet) {
    MemoryStore s;
    EXPECT_FALSE(s.has("tut"));
    EXPECT_EQ(s.get("tut", 9), 9);
    s.set("tut", 0);
    EXPECT_TRUE(s.has("tut"));
    EXPECT_EQ(s.get("tut", 9), 0);
}

}  // namespace
}  // namespace holdout
