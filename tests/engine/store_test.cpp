// The integer store and its save file: round trips, atomic writes, refused files.

#include "engine/prefs/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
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
    s->setStepForTest([](FileStore::WriteStep step, const fs::path&) {
        return step != FileStore::WriteStep::Rename;  // the crash point
    });
    s->set("day", 3);
    s->endFrame();
    EXPECT_EQ(read(), "{\"day\": 2}");
    EXPECT_FALSE(s->writeError().empty());
    EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp"))) << "no stray temporary file";

    s->setStepForTest(nullptr);
    s->endFrame();  // still dirty: the next frame writes it
    auto again = FileStore::open(file, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get("day"), 3);
}

TEST_F(StoreFile, BadFilesAreRefusedWithTheirNameAndPlaceAndLeftAlone) {
    struct Case {
        std::string text;
        std::string message;  // after "FILE: "
    };
    const std::string deep = "{\"a\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    const Case cases[] = {
        {"{\"day\": 3",
         "line 1, column 10: syntax error while parsing object - unexpected end of input; "
         "expected '}' (not a valid save file)"},
        {"[1, 2]", "expected a JSON object of 32-bit integers, got a list (not a valid save file)"},
        {"7", "expected a JSON object of 32-bit integers, got 7 (not a valid save file)"},
        {"{\"day\": 1.5}", "key \"day\": expected a 32-bit integer, got 1.5 (not a valid save file)"},
        {"{\"day\": \"3\"}",
         "key \"day\": expected a 32-bit integer, got the text \"3\" (not a valid save file)"},
        {"{\"wood\": 2147483648}",
         "key \"wood\": 2147483648 is beyond the 32-bit integer range (not a valid save file)"},
        {"{\"wood\": -2147483649}",
         "key \"wood\": -2147483649 is beyond the 32-bit integer range (not a valid save file)"},
        {"{\"wood\": 18446744073709551615}",
         "key \"wood\": 18446744073709551615 is beyond the 32-bit integer range (not a valid save file)"},
        {"{\"gun1\": true}", "key \"gun1\": expected a 32-bit integer, got true (not a valid save file)"},
        {"{\"day\": {\"n\": 1}}",
         "key \"day\": expected a 32-bit integer, got an object (not a valid save file)"},
        // A number beyond a double once escaped as an exception of the JSON library.
        {"{\"day\": 1,\n \"wood\": 1e400}",
         "line 2, column 10: the number 1e400 is too large (not a valid save file)"},
        // Nested 100000 deep, it once overflowed the stack while the message printed it.
        {deep, "key \"a\": expected a 32-bit integer, got a list (not a valid save file)"},
        // The JSON reader takes a NUL for the end of the text.
        {std::string("{\"day\": 3}\0garbage", 18),
         "line 1, column 11: a NUL byte: this is not a text file (not a valid save file)"},
        // A long value or key is cut, not carried whole into the message and onto the screen.
        {"{\"day\": \"" + std::string(1'000'000, 'x') + "\"}",
         "key \"day\": expected a 32-bit integer, got the text \"" + std::string(40, 'x') +
             "...\" (not a valid save file)"},
        {"{\"" + std::string(400, 'k') + "\": 0.5}",
         "key \"" + std::string(40, 'k') +
             "...\": expected a 32-bit integer, got 0.5 (not a valid save file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        write(c.text);
        std::string error;
        EXPECT_EQ(FileStore::open(file, &error), nullptr);
        EXPECT_EQ(error, file.string() + ": " + c.message);
        EXPECT_EQ(read(), c.text) << "never overwritten";
    }
}

TEST_F(StoreFile, AWriteReachesTheDiskBeforeItsNameAndTheNameAfter) {
    std::string error;
    auto s = FileStore::open(file, &error);
    ASSERT_TRUE(s) << error;
    std::vector<std::pair<FileStore::WriteStep, fs::path>> steps;
    s->setStepForTest([&](FileStore::WriteStep step, const fs::path& on) {
        steps.emplace_back(step, on);
        return true;
    });
    s->set("day", 1);
    s->endFrame();
    const fs::path tmp = file.string() + ".tmp";
    using S = FileStore::WriteStep;
    EXPECT_EQ(steps, (std::vector<std::pair<S, fs::path>>{
                         {S::SyncFile, tmp}, {S::Rename, tmp}, {S::SyncFolder, dir}}));

    // A file that cannot be flushed to the disk is not renamed over the save.
    s->setStepForTest([](FileStore::WriteStep step, const fs::path&) { return step != S::SyncFile; });
    s->set("day", 2);
    s->endFrame();
    EXPECT_NE(s->writeError().find("flushed"), std::string::npos) << s->writeError();
    EXPECT_EQ(FileStore::open(file, &error)->get("day"), 1);
}

TEST_F(StoreFile, ASaveThatIsALinkIsWrittenThroughIt) {
    const fs::path elsewhere = dir / "kept" / "real.json";
    fs::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere) << "{\"day\": 2}";
    fs::create_symlink(fs::path("kept") / "real.json", file);  // relative, as people make them
    std::string error;
    auto s = FileStore::open(file, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->get("day"), 2);
    s->set("day", 3);
    s->endFrame();
    EXPECT_EQ(s->writeError(), "");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << "the link is kept";
    EXPECT_EQ(FileStore::open(elsewhere, &error)->get("day"), 3) << "the file it points at has the new state";
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_FALSE(fs::exists(elsewhere.string() + ".tmp"));
}

// A writer killed at any moment leaves the save it last finished or the one it was writing, never a
// torn, empty or never-saved one, and the next start reads it and goes on from there.
TEST_F(StoreFile, KilledAtRandomMoments_TheSaveIsAlwaysAnEarlierSavedState) {
    std::mt19937 random(11);
    int32_t saved = -1;  // what the file holds after the last kill
    int confirmedWrites = 0;
    for (int round = 0; round < 100; ++round) {
        int said[2];
        ASSERT_EQ(::pipe(said), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(said[0]);
            std::string error;
            auto s = FileStore::open(file, &error);
            if (!s) ::_exit(3);
            for (int32_t n = s->get("n", -1) + 1;; ++n) {
                s->set("n", n);
                s->set("k" + std::to_string(n % 40), n);  // a save of a few hundred bytes
                s->endFrame();
                if (!s->writeError().empty()) ::_exit(4);
                if (::write(said[1], &n, sizeof n) != sizeof n) ::_exit(5);
            }
        }
        ::close(said[1]);
        // Once the writer is under way (its start costs more than a write), a kill at any moment of the
        // next few milliseconds of writing.
        int32_t confirmed = saved, n = 0;
        if (::read(said[0], &n, sizeof n) == sizeof n) {
            confirmed = n;
            ++confirmedWrites;
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        while (::read(said[0], &n, sizeof n) == sizeof n) {
            confirmed = n;
            ++confirmedWrites;
        }
        ::close(said[0]);

        std::string error;
        auto s = FileStore::open(file, &error);
        ASSERT_TRUE(s) << "round " << round << ": " << error;
        const int32_t now = s->get("n", -1);
        // The last write it finished, or the one it was in the middle of.
        ASSERT_TRUE(now == confirmed || now == confirmed + 1)
            << "round " << round << ": the save holds " << now << ", the writer had saved " << confirmed;
        if (now >= 0) {
            EXPECT_EQ(s->get("k" + std::to_string(now % 40), -1), now) << "a save of one moment, whole";
        }
        saved = now;
    }
    EXPECT_GT(saved, 0);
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
