// The settings file: a round trip through the file, the refusal of a bad one (named by file and
// key, left untouched), and a bad one set aside by `play` with the defaults in its place.

#include "engine/prefs/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SaveAside.h"

namespace holdout {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct SettingsFile : ::testing::Test {
    fs::path dir, file;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("holdout_settings_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(SettingsFile, ChangesAreWrittenAtTheFrameEndAndReadBack) {
    Settings s;
    std::string error;
    ASSERT_TRUE(s.open(file, &error)) << error;  // missing: the defaults, no file yet
    EXPECT_EQ(s.values(), Settings::Values{});
    s.endFrame();
    EXPECT_FALSE(fs::exists(file)) << "nothing changed, nothing written";

    s.setSoundVolume(0.35f);
    s.setMusicVolume(7);  // kept in range
    s.setShowFrameTime(true);
    s.setVibration(false);
    s.setPixelRatioCap(2.5f);
    s.endFrame();
    EXPECT_EQ(s.writes(), 1);
    s.endFrame();
    EXPECT_EQ(s.writes(), 1);

    Settings back;
    ASSERT_TRUE(back.open(file, &error)) << error;
    EXPECT_EQ(back.values(), (Settings::Values{0.35f, 1, true, false, 2.5f}));

    // A file from before a setting existed keeps that setting's default.
    std::ofstream(file) << R"({"musicVolume": 0.25})";
    ASSERT_TRUE(back.open(file, &error)) << error;
    EXPECT_EQ(back.values(), (Settings::Values{1, 0.25f, false, true, 2}));
}

TEST_F(SettingsFile, ABadFileIsRefusedNamingTheKeyAndLeftAsItWas) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"soundVolume": 0.5,)", "line 1, column 21"},
        {R"([0.5])", "expected a JSON object of settings"},
        {R"({"soundVolume": "loud"})", "\"soundVolume\": expected a number"},
        {R"({"musicVolume": 1.5})", "\"musicVolume\": 1.5 is outside 0.0..1.0"},
        {R"({"pixelRatioCap": 1.5})", "\"pixelRatioCap\": 1.5 is outside 2.0..4.0"},
        {R"({"vibration": 1})", "\"vibration\": expected true or false"},
        {R"({"showFrameTime": true, "volume": 1})", "unknown setting \"volume\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file) << c.text;
        Settings s;
        s.setSoundVolume(0.5f);
        std::string error;
        EXPECT_FALSE(s.open(file, &error));
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        s.setSoundVolume(0.25f);
        s.endFrame();  // a refused file is never written over
        EXPECT_EQ(slurp(file), c.text);
        EXPECT_EQ(s.soundVolume(), 0.25f);
    }
}

TEST_F(SettingsFile, PlaySetsABadFileAsideAndUsesTheDefaults) {
    std::ofstream(file) << R"({"soundVolume": -1})";
    std::string notice, error;
    ASSERT_TRUE(setAsideSettingsIfUnreadable(file, &notice, &error)) << error;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(slurp(dir / "settings.json.bad"), R"({"soundVolume": -1})");
    EXPECT_NE(notice.find("kept as settings.json.bad, the default settings are used"), std::string::npos)
        << notice;

    Settings s;
    ASSERT_TRUE(s.open(file, &error)) << error;
    EXPECT_EQ(s.values(), Settings::Values{});

    // A good file stays where it is.
    std::ofstream(file) << R"({"soundVolume": 0.5})";
    notice.clear();
    ASSERT_TRUE(setAsideSettingsIfUnreadable(file, &notice, &error)) << error;
    EXPECT_TRUE(notice.empty());
    EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace holdout
