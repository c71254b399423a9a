// `holdout play --screenshot`: the game drawn in a real OpenGL context, read back from the PNG.
// Skipped, with the reason, only where no OpenGL context can be made at all.
#ifdef HOLDOUT_HAVE_FRONTEND

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace holdout {
namespace {

namespace fs = std::filesystem;

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Pixel at (x, y) counted from the top-left, as the file stores it.
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool readPng(const fs::path& file, Image& out) {
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &out.width, &out.height, &n, 4);
    if (!data) return false;
    out.rgba.assign(data, data + static_cast<size_t>(out.width) * out.height * 4);
    stbi_image_free(data);
    return true;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FrontendScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("holdout_shot_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        save = dir / "save.json";
        err = dir / "stderr.txt";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `holdout play ARGS --screenshot shot.png` and reads the picture. Tries the offscreen video
    // driver first, then a virtual X display; skips when neither gives an OpenGL context.
    void shoot(const std::string& args, Image& image, int expectedCode = 0) {
        const fs::path shot = dir / "shot.png";
        // The GL driver keeps some memory until the process ends; that is not ours to report. The
        // sound goes to SDL's dummy device: a test machine has no speakers to find.
        const std::string run = std::string("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ") +
                                HOLDOUT_BINARY + " play --save " + save.string() + " " + args +
                                " --screenshot " + shot.string() + " 2>" + err.string() + " >/dev/null";
        const std::string attempts[] = {
            "SDL_VIDEODRIVER=offscreen " + run,
            "command -v xvfb-run >/dev/null && env -u SDL_VIDEODRIVER xvfb-run -a sh -c '" + run + "'"};
        std::string reasons;
        for (const auto& cmd : attempts) {
            const int rc = std::system(cmd.c_str());
            const std::string text = slurp(err);
            stderrText = text;
            if (WIFEXITED(rc) && WEXITSTATUS(rc) == expectedCode && fs::exists(shot)) {
                ASSERT_TRUE(readPng(shot, image)) << shot << " is not a PNG";
                return;
            }
            const bool noGl = text.find("no display could be opened") != std::string::npos ||
                              text.find("no OpenGL context could be made") != std::string::npos;
            ASSERT_TRUE(noGl || text.empty()) << "holdout play failed (exit " << rc << "): " << text;
            reasons += (text.empty() ? std::string("xvfb-run is not installed\n") : text);
        }
        GTEST_SKIP() << "no OpenGL context can be made here:\n" << reasons;
    }

    fs::path dir;
    fs::path save, err;
    std::string stderrText;
};

int distinctColours(const Image& im) {
    std::set<int> seen;
    for (int y = 0; y < im.height; y += 2)
        for (int x = 0; x < im.width; x += 2) {
            const unsigned char* p = im.at(x, y);
            seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    return static_cast<int>(seen.size());
}

// Pixels within a box (image coordinates from the top-left) close to a colour.
int pixelsNear(const Image& im, int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(im.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(im.width, x1); ++x) {
            const unsigned char* p = im.at(x, y);
            if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                std::abs(p[2] - b) <= tolerance)
                ++n;
        }
    return n;
}

TEST_F(FrontendScreenshot, FixtureSceneShowsWhatIsSwitchedOnAndItsLabels) {
    Image im;
    shoot(std::string("--scene ") + HOLDOUT_FIXTURES_DIR
              "/frontend/scene.json --window 640x360 --quit-after 0.3",
          im);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(im.width, 640);
    ASSERT_EQ(im.height, 360);

    // The red crate at the centre of the view; the switched-off green box and the blue box of an
    // inactive object around it would hide it if they were drawn.
    const unsigned char* c = im.at(320, 180);
    EXPECT_GT(c[0], 150);
    EXPECT_LT(c[1], 80);
    EXPECT_LT(c[2], 80);
    EXPECT_EQ(pixelsNear(im, 260, 120, 380, 240, 25, 230, 25, 60), 0) << "the disabled renderer was drawn";
    EXPECT_EQ(pixelsNear(im, 260, 120, 380, 240, 25, 25, 230, 60), 0) << "the inactive object was drawn";

    // "D7" at the top centre (canvas scale 0.5: 32 px text around y = 30 from the top).
    EXPECT_GT(pixelsNear(im, 280, 10, 360, 50, 255, 255, 255, 30), 40) << "no text where the day label is";
    // The gauge half filled: yellow on its left half, none on its right.
    EXPECT_GT(pixelsNear(im, 30, 302, 95, 318, 255, 217, 25, 40), 500);
    EXPECT_EQ(pixelsNear(im, 105, 302, 170, 318, 255, 217, 25, 40), 0);
}

TEST_F(FrontendScreenshot, UnreadableSaveIsMovedAsideNamedAndANewGameStarts) {
    const std::string broken = "{\"day\": 3, \"wood\": ";
    std::ofstream(save) << broken;
    std::ofstream(dir / "save.json.bad") << "an older bad save";
    Image im;
    shoot(std::string("--scene ") + HOLDOUT_FIXTURES_DIR
              "/frontend/scene.json --window 640x360 --quit-after 0.1",
          im);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(slurp(dir / "save.json.bad2"), broken) << "the unreadable save is kept, beside the older one";
    EXPECT_EQ(slurp(dir / "save.json.bad"), "an older bad save");
    EXPECT_NE(stderrText.find(save.string()), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("save.json.bad2"), std::string::npos) << stderrText;
    // The reason on screen: the notice's dark red band across the window.
    EXPECT_GT(pixelsNear(im, 0, 0, 640, 360, 148, 33, 27, 30), 4000);
}

TEST_F(FrontendScreenshot, ASaveThatCannotBeWrittenIsShownWhenItHappens) {
    // A file where the save's folder should be: every write fails, and the game goes on trying.
    std::ofstream(dir / "blocker") << "not a folder";
    save = dir / "blocker" / "save.json";
    Image im;
    shoot(std::string("--scene ") + HOLDOUT_FIXTURES_DIR
              "/frontend/scene.json --set day=3 --window 640x360 --quit-after 0.3",
          im, 1);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_GT(pixelsNear(im, 0, 0, 640, 360, 148, 33, 27, 30), 4000) << "no notice on screen";
    const std::string said = "holdout play: the progress could not be saved: " + save.string();
    EXPECT_EQ(stderrText.rfind(said, 0), 0u) << stderrText;
    EXPECT_EQ(stderrText.find(said, 1), std::string::npos) << "said once, not every frame:\n" << stderrText;
}

TEST_F(FrontendScreenshot, ValuesOutOfRangeInTheSaveAreCorrectedAndSaidOnce) {
    std::ofstream(save) << R"({"wood": -100, "day": 2})";
    Image im;
    shoot(std::string("--scene ") + HOLDOUT_FIXTURES_DIR
              "/frontend/scene.json --window 640x360 --quit-after 0.3",
          im);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(stderrText,
              "holdout play: " + save.string() + ": values out of range, corrected: wood -100 to 0\n");
    EXPECT_GT(pixelsNear(im, 0, 0, 640, 360, 148, 33, 27, 30), 4000) << "no notice on screen";
    EXPECT_EQ(nlohmann::json::parse(slurp(save)), nlohmann::json::parse(R"({"wood": 0, "day": 2})"));
}

TEST(PlayNotice, SaysWhatIsWrongInOneReadableLine) {
    const fs::path dir = fs::temp_directory_path() / ("holdout_notice_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path save = dir / "save.json";
    for (size_t length : {400u, 1'000'000u}) {
        std::ofstream(save) << "{\"day\": \"" << std::string(length, '7') << "\"}";
        std::string error;
        ASSERT_FALSE(FileStore::open(save, &error));
        const std::string notice = badSaveNotice(error, dir / "save.json.bad");
        EXPECT_LT(notice.size(), 200u) << notice;
        EXPECT_EQ(notice.find("json.exception"), std::string::npos) << notice;
        EXPECT_NE(notice.find("; kept as save.json.bad, a new game starts"), std::string::npos) << notice;
    }
    EXPECT_EQ(saveWriteNotice("save.json: could not be written (No space left on device)"),
              "The progress is not saved: save.json: could not be written (No space left on device); trying "
              "again");
    fs::remove_all(dir);
}

// A folder, or a pipe as a device would be, where the save should be is set aside as an unreadable
// save is: kept whole beside it, and a new game starts with the notice on screen.
TEST_F(FrontendScreenshot, AFolderOrADeviceGivenAsTheSaveIsSetAsideAndANewGameStarts) {
    const fs::path bad = save.string() + ".bad";
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a folder");
        fs::remove_all(save);
        fs::remove_all(bad);
        if (pipe)
            ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0);
        else
            fs::create_directories(save / "keep");
        Image im;
        shoot(std::string("--scene ") + HOLDOUT_FIXTURES_DIR
                  "/frontend/scene.json --set day=3 --window 640x360 --quit-after 0.1",
              im);
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(pipe ? fs::is_fifo(bad) : fs::is_directory(bad / "keep")) << "kept as it was";
        EXPECT_NE(slurp(save).find("\"day\": 3"), std::string::npos) << "the new game saves in its place";
        EXPECT_NE(stderrText.find(save.string() + ": not a save file (it is a folder or device); kept as "
                                                  "save.json.bad, a new game starts"),
                  std::string::npos)
            << stderrText;
        EXPECT_GT(pixelsNear(im, 0, 0, 640, 360, 148, 33, 27, 30), 4000) << "no notice on screen";
    }
}

TEST_F(FrontendScreenshot, AnInputScriptPlaysInTheWindowAsInSim) {
    Image im;
    shoot(std::string("--input ") + HOLDOUT_FIXTURES_DIR "/frontend/walk_to_bat.txt --quit-after 2.5", im);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_NE(slurp(save).find("\"tut\": 1"), std::string::npos) << "the scripted walk reached the bat";
}

// A play recorded in the window, from a save and --set keys, replays in sim by the command that the
// recording names, to the same dump byte for byte: with a script played in the window, and with
// nothing but the window's own events (the frames are then as fixed as the script's).
TEST_F(FrontendScreenshot, ARecordedPlayReplaysInSimToTheSameDump) {
    struct Case {
        std::string args, saved;
        const char* frames;
        const char* starts;  // the store as the game began, as the replay's --set keys
        int tut;             // the walk to the bat saves 1
    } cases[] = {
        {"--input " HOLDOUT_FIXTURES_DIR "/frontend/walk_to_bat.txt --quit-after 2.5",
         R"({"day": 2, "wood": 5})", "150", "--set day=2 --set wood=9", 1},
        // A value out of its range is put into it as the save is read: the replay starts from that.
        {"--quit-after 0.5", R"({"day": 2, "kill": -100})", "30", "--set day=2 --set kill=0 --set wood=9", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::ofstream(save) << c.saved;
        const fs::path rec = dir / "rec.txt", played = dir / "played.json", replayed = dir / "replayed.json";
        Image im;
        shoot("--seed 7 --set wood=9 --record " + rec.string() + " --dump " + played.string() + " " + c.args,
              im);
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string text = slurp(rec);
        std::smatch command, frames;
        ASSERT_TRUE(std::regex_search(text, command, std::regex("\n# replay: holdout (sim [^\n]*)\n")))
            << text;
        ASSERT_TRUE(std::regex_search(text, frames, std::regex("add --frames ([0-9]+) to the replay")))
            << text;
        EXPECT_EQ(frames[1].str(), c.frames);
        EXPECT_NE(command[1].str().find(std::string("--seed 7 --screen 1280x720 ") + c.starts + " --input "),
                  std::string::npos)
            << command[1];
        const std::string run = std::string(HOLDOUT_BINARY) + " " + command[1].str() + " --frames " +
                                frames[1].str() + " --dump " + replayed.string() + " >/dev/null 2>" +
                                err.string();
        ASSERT_EQ(std::system(run.c_str()), 0) << slurp(err);
        const std::string a = slurp(played), b = slurp(replayed);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(nlohmann::json::parse(a)["prefs"].value("tut", 0), c.tut);
        EXPECT_TRUE(a == b) << "the replay's dump differs from the play's";
    }
}

TEST_F(FrontendScreenshot, AMalformedInputScriptOrAnUnwritableRecordingIsRefusedBeforeTheWindowOpens) {
    const fs::path script = dir / "bad.txt", nowhere = dir / "no folder" / "rec.txt";
    std::ofstream(script) << "0.50 down 640\n";
    const struct Case {
        std::string args, said;
    } cases[] = {
        {"--input " + script.string(), script.string() + ":1: expected \"TIME down X Y\""},
        {"--record '" + nowhere.string() + "'", nowhere.string() + ": cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // No display is needed: nothing opens.
        const std::string run = std::string("ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=none ") +
                                HOLDOUT_BINARY + " play --save " + save.string() + " " + c.args + " 2>" +
                                err.string() + " >/dev/null";
        const int rc = std::system(run.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2);
        EXPECT_EQ(slurp(err), "holdout play: " + c.said + "\n");
        EXPECT_FALSE(fs::exists(save));
    }
}

TEST_F(FrontendScreenshot, BuiltInCityShowsTheWorldAndTheDayLabel) {
    // The window's drawable is the screen the layout and the drawing follow, whatever its shape: 16:9,
    // a wide phone's and a 4:3 tablet's.
    const struct { int w, h; } windows[] = {{640, 360}, {844, 390}, {1024, 768}};
    for (const auto& win : windows) {
        const std::string size = std::to_string(win.w) + "x" + std::to_string(win.h);
        SCOPED_TRACE(size);
        // Where the day label is on this screen, from the city as the game loads it.
        const Vec2 screen{static_cast<float>(win.w), static_cast<float>(win.h)};
        SessionOptions so;
        so.screen = screen;
        so.sets = {{"tut", 6}};
        std::string error;
        auto session = openSession(so, &error);
        ASSERT_TRUE(session) << error;
        session->runtime().setScreenSize(screen);
        session->runtime().frame(1.0f / 60);
        const Text* day = nullptr;
        for (const Component* c : session->scene().components())
            if (auto* t = dynamic_cast<const Text*>(c);
                t && t->onScreen() && std::regex_match(t->text, std::regex("D[0-9]+")))
                day = t;
        ASSERT_TRUE(day) << "the city shows no day label (a text \"D1\") after the tutorial";
        Vec2 lo, hi;
        day->screenRect(&lo, &hi);
        ASSERT_TRUE(lo.x >= 0 && lo.y >= 0 && hi.x <= screen.x && hi.y <= screen.y)
            << "the day label is off screen";
        const Color ink = day->color;
        session.reset();

        Image im;
        // A scripted game starts without the title, which would dim the HUD.
        const fs::path script = dir / "none.txt";
        std::ofstream(script) << "# nothing to do\n";
        shoot("--set tut=6 --window " + size + " --quit-after 1 --input " + script.string(), im);
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(im.width, win.w);
        ASSERT_EQ(im.height, win.h);
        EXPECT_GT(distinctColours(im), 40) << "the picture is nearly uniform: the world is not drawn";
        const int x0 = static_cast<int>(lo.x), x1 = static_cast<int>(hi.x) + 1;
        const int y0 = im.height - 1 - static_cast<int>(hi.y), y1 = im.height - static_cast<int>(lo.y);
        EXPECT_GT(pixelsNear(im, x0, y0, x1, y1, static_cast<int>(ink.r * 255), static_cast<int>(ink.g * 255),
                             static_cast<int>(ink.b * 255), 40),
                  20)
            << "no text pixels where the day label is (" << x0 << ".." << x1 << ", " << y0 << ".." << y1
            << ")";
    }
}

TEST_F(FrontendScreenshot, TheGameOpensOnTheTitle_AScriptedOneWithoutIt) {
    // "holdout" in gold across the middle of the screen (its text box, in 1280 x 720 pixels from the
    // top: 290..430 tall, 190..1090 wide), counted in gold pixels.
    auto gold = [](const Image& im) { return pixelsNear(im, 190, 290, 1090, 430, 255, 217, 89, 40); };
    Image opened, scripted;
    shoot("--set tut=6 --quit-after 1", opened);
    if (IsSkipped() || HasFatalFailure()) return;
    const fs::path script = dir / "none.txt";
    std::ofstream(script) << "# nothing to do\n";
    fs::remove(save);
    shoot("--set tut=6 --quit-after 1 --input " + script.string(), scripted);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_GT(gold(opened), 2000) << "no title over the city";
    EXPECT_LT(gold(scripted), 200) << "a scripted game shows the title";

    // A scene without the pause menu (a test's) would have no way past a title: it plays at once.
    const fs::path dump = dir / "dump.json";
    fs::remove(save);
    Image scene;
    shoot(std::string("--scene ") + HOLDOUT_FIXTURES_DIR "/frontend/scaffold.json --quit-after 0.5 --dump " +
              dump.string(),
          scene);
    if (IsSkipped() || HasFatalFailure()) return;
    const auto played = nlohmann::json::parse(slurp(dump));
    EXPECT_EQ(played["paused"], false);
    EXPECT_GT(played["time"].get<double>(), 0.4);
}

// Pixels within a box where blue stands out over red: the survivor's blue, not a wall or the ground.
int bluePixels(const Image& im, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < im.height; ++y)
        for (int x = x0; x < x1; ++x)
            if (const unsigned char* p = im.at(x, y); p[2] > p[0] + 60) ++n;
    return n;
}

// The mean brightness of the world: the screen less the HUD's band along the top and its panels at the
// sides, which look the same by day and by night (rows count from the bottom, as read back).
double meanBrightness(const Image& im) {
    const int x0 = im.width * 15 / 100, x1 = im.width * 85 / 100, y1 = im.height * 70 / 100;
    double sum = 0;
    for (int y = 0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = im.at(x, y);
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        }
    return sum / (static_cast<double>(x1 - x0) * y1);
}

TEST_F(FrontendScreenshot, TheSurvivorBehindABuildingShowsThroughIt) {
    // Two figures of the survivor's blue, each behind a building: only the one kept in view shows.
    Image im;
    shoot(std::string("--scene ") + HOLDOUT_FIXTURES_DIR
              "/frontend/see_through.json --window 640x360 --quit-after 1",
          im);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_GT(bluePixels(im, 0, 320), 150) << "the survivor is not seen through the building";
    EXPECT_EQ(bluePixels(im, 320, 640), 0) << "the bystander shows: the other building faded too";
}

TEST_F(FrontendScreenshot, TheNightIsDarkWhileTheRulesLightColourStays) {
    // A scripted game starts without the title, which would stop the clock.
    const fs::path script = dir / "none.txt";
    std::ofstream(script) << "# nothing to do\n";
    Image day, night;
    shoot("--set tut=6 --window 640x360 --quit-after 2 --input " + script.string(), day);
    if (IsSkipped() || HasFatalFailure()) return;
    const fs::path dump = dir / "night.json";
    // The day gauge fills in some 33 s after the tutorial; the player stands still at the start square.
    shoot("--set tut=6 --window 640x360 --quit-after 35 --input " + script.string() + " --dump " +
              dump.string(),
          night);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_LE(meanBrightness(night), 0.45 * meanBrightness(day))
        << "day " << meanBrightness(day) << ", night " << meanBrightness(night);

    const auto state = nlohmann::json::parse(slurp(dump));
    nlohmann::json light, rig;
    for (const auto& o : state["objects"]) {
        if (o["path"] == "Sun") light = o["components"]["Light"];
        if (o["path"] == "Main Camera") rig = o["components"]["cameramovement"];
    }
    ASSERT_FALSE(light.is_null());
    ASSERT_FALSE(rig.is_null());
    EXPECT_EQ(light["color"], rig["night"]) << "the light's colour is the rules' night colour";
    EXPECT_EQ(light["intensity"], 1);
}

}  // namespace
}  // namespace holdout

#endif
