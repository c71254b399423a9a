// Input scripts: parsing faults by line, and the pointer state they produce frame by frame (an event
// lands in the first frame whose start time is at or after its time); a recording of the input that
// replays as the same input.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "engine/ui/Button.h"
#include "support/SimFixture.h"

namespace holdout {

// Makes a button press countable: the click test points a Button at this component's object and
// reads `clicks` after each frame.
class ClickCounter : public Component {
    HOLDOUT_COMPONENT(ClickCounter)
public:
    int32_t clicks = 0;
    void hit() { ++clicks; }
};

HOLDOUT_REGISTER(ClickCounter) {
    t.field("clicks", &ClickCounter::clicks);
    // The Button in the click test finds the method by this string, so the name here and
    // `b.operation` there must stay the same.
    t.op("hit", &ClickCounter::hit);
}

namespace {

// Parses a script that the test expects to be valid. The text comes from memory; "walk.txt" is
// only the name that messages carry, and the expected errors below spell it out. A parse failure
// is recorded without stopping the test, so callers that index into `events` check the size first.
InputScript parsed(const std::string& text) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(InputScript::parse(text, "walk.txt", s, &error)) << error;
    return s;
}

TEST(InputScriptParse, FaultsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"abc down 1 2", "walk.txt:1: expected a time in seconds, got \"abc\""},
        {"-1 up", "walk.txt:1: expected a time in seconds, got \"-1\""},
        {"# fine\n\n0.5",
         "walk.txt:3: expected an event: down, move, up, tap, click, key, touchdown, touchmove, touchup "
         "or screen"},
        {"0.5 jump",
         "walk.txt:1: unknown event \"jump\" (down, move, up, tap, click, key, touchdown, touchmove, "
         "touchup or screen)"},
        {"0.5 key", "walk.txt:1: expected \"TIME key NAME\""},
        {"0.5 key escape now", "walk.txt:1: expected \"TIME key NAME\""},
        {"0.5 key Escape", "walk.txt:1: unknown key \"Escape\" (escape or back)"},
        {"0.5 key f4", "walk.txt:1: unknown key \"f4\" (escape or back)"},
        {"0.5 down 1", "walk.txt:1: expected \"TIME down X Y\""},
        {"0.5 move 1 y", "walk.txt:1: expected \"TIME move X Y\""},
        {"0.5 tap 1 2 3", "walk.txt:1: expected \"TIME tap X Y\""},
        {"0.5 up now", "walk.txt:1: expected \"TIME up\""},
        {"0.5 click", "walk.txt:1: expected \"TIME click OBJECT/PATH\""},
        {"0.5 click Canvas//Btn", "walk.txt:1: \"Canvas//Btn\" is not a path from the scene's roots"},
        {"0.5 click ./Btn", "walk.txt:1: \"./Btn\" is not a path from the scene's roots"},
        {"1 up\n0.5 up", "walk.txt:2: time 0.5 is before the line above"},
        // A float cannot hold them: the pointer, the player and the camera once went NaN.
        {"0.5 down 1e39 200",
         "walk.txt:1: pixel coordinates must lie within -1000000 to 1000000, got 1e39 200"},
        {"0.5 move 0 -2e6", "walk.txt:1: pixel coordinates must lie within -1000000 to 1000000, got 0 -2e6"},
        {"0.5 touchdown 0 1", "walk.txt:1: expected \"TIME touchdown FINGER X Y\""},
        {"0.5 touchmove -1 1 2", "walk.txt:1: expected a finger id (a whole number from 0), got \"-1\""},
        {"0.5 touchmove 0.5 1 2", "walk.txt:1: expected a finger id (a whole number from 0), got \"0.5\""},
        {"0.5 touchdown 1 2 1e7",
         "walk.txt:1: pixel coordinates must lie within -1000000 to 1000000, got 2 1e7"},
        {"0.5 touchup", "walk.txt:1: expected \"TIME touchup FINGER\""},
        {"0.5 screen 1280", "walk.txt:1: expected \"TIME screen WIDTH HEIGHT\""},
        {"0.5 screen 1280.5 720", "walk.txt:1: expected \"TIME screen WIDTH HEIGHT\""},
        {"0.5 screen 0 720", "walk.txt:1: a screen is 1 to 16384 pixels each way, got 0 720"},
        {"0.5 screen 1280 16385", "walk.txt:1: a screen is 1 to 16384 pixels each way, got 1280 16385"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "walk.txt", s, &error));
        EXPECT_EQ(error, c.error);
    }
    // The accepted side of the format: leading spaces, a tab between words, a trailing comment and
    // a CRLF line end all pass. Each event keeps its line number, which checkAgainst needs later
    // to name the line of a bad path.
    auto ok = parsed("  0.5\tdown 640 200   # comment\r\n1 up\n2 click Canvas/ItemBtn\n");
    ASSERT_EQ(ok.events.size(), 3u);
    EXPECT_EQ(ok.events[2].path, "Canvas/ItemBtn");
    EXPECT_EQ(ok.events[2].line, 3);
}

TEST(InputScriptPlay, DrivesThePointerFrameByFrame) {
    // Frames of 0.05 s start at 0, 0.05, 0.1, ...
    test::SimFixture f(1, 0.05f);
    f.begin();
    auto script = parsed(
        "0.05 down 10 20\n"  // exactly a frame start: frame 1
        "0.06 move 30 40\n"  // frame 2
        "0.16 up\n"          // frame 4
        "0.25 tap 5 6\n");   // down in frame 5, up in frame 6
    InputPlayer player(script);
    // The pointer as each frame should see it. The down and up flags last a single frame, held is
    // already false in the frame of the release, and the position stays where it was last put, so
    // frame 7 still reads 5, 6. Frame 3 has no event of its own and repeats frame 2.
    struct Expect {
        bool down, held, up;
        float x, y;
    } frames[] = {
        {false, false, false, 0, 0},  {true, true, false, 10, 20},  {false, true, false, 30, 40},
        {false, true, false, 30, 40}, {false, false, true, 30, 40}, {true, true, false, 5, 6},
        {false, false, true, 5, 6},   {false, false, false, 5, 6},
    };
    double start = 0;
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Feeding comes before the step, so that the frame starting at `start` already sees the
        // events due by then. The move at 0.06 is not due at 0.05, so it waits for the frame at
        // 0.1.
        player.feed(start, f.runtime);
        f.step();
        start += f.dt;
        const Input& in = f.runtime.input();
        EXPECT_EQ(in.pointerWentDown(), frames[i].down);
        EXPECT_EQ(in.pointerHeld(), frames[i].held);
        EXPECT_EQ(in.pointerWentUp(), frames[i].up);
        EXPECT_EQ(in.pointerPosition().x, frames[i].x);
        EXPECT_EQ(in.pointerPosition().y, frames[i].y);
    }
}

// Plays two clicks on one button, which is hidden between them, and expects only the first to
// count. The counter sits on a separate object, so a count also shows that the press went through
// the button's target and operation.
TEST(InputScriptPlay, ClickPressesTheButtonAtItsPathWhileItIsActive) {
    test::SimFixture f(1, 0.05f);
    auto& target = f.object("Target");
    auto& counter = target.addComponent<ClickCounter>();
    auto& canvas = f.object("Canvas");
    auto& btn = f.object("ItemBtn", &canvas);
    auto& b = btn.addComponent<Button>();
    b.target = &target;
    b.operation = "hit";
    f.begin();

    // With frames of 0.05 s the clicks fall due in frames 2 and 4.
    auto script = parsed("0.1 click Canvas/ItemBtn\n0.2 click Canvas/ItemBtn\n");
    std::string error;
    // Checks the paths against the built scene before anything plays; parsing alone cannot know
    // which objects exist.
    EXPECT_TRUE(script.checkAgainst(f.scene(), &error)) << error;
    InputPlayer player(script);
    double start = 0;
    int clicksAt[5];
    for (int i = 0; i < 5; ++i) {
        player.feed(start, f.runtime);
        f.step();
        start += f.dt;
        clicksAt[i] = counter.clicks;
        // Runs after frame 3 has been stepped, so the button is still active for the first click
        // in frame 2 and already hidden for the second in frame 4.
        if (i == 3) btn.setActive(false);  // the second click finds the button hidden
    }
    // Still 0 after frame 1 shows that the click did not come early; 1 after frame 2 shows that it
    // pressed once, in the frame where it was due.
    EXPECT_EQ(clicksAt[1], 0);
    EXPECT_EQ(clicksAt[2], 1);
    EXPECT_EQ(clicksAt[4], 1);

    // Target exists but holds only the counter, so the complaint is about the missing Button and
    // not about the path.
    auto bad = parsed("0.1 click Target\n");
    EXPECT_FALSE(bad.checkAgainst(f.scene(), &error));
    EXPECT_EQ(error, "walk.txt:1: \"Target\" carries no Button");
}

// Writes one event of each listed kind with scriptLine, compares the exact text, then parses it
// and compares the fields. A kind whose line leaves a field out reads back with that field's
// default, so its row must hold the default too: `up` carries neither position nor finger, hence
// {} and 0.
TEST(InputScriptWrite, EachLineReadsBackAsItsEvent) {
    using K = InputEvent::Kind;
    struct Case {
        K kind;
        Vec2 position;
        int finger;
        const char* path;
        const char* line;
    } cases[] = {
        {K::Down, {640, 200}, 0, "", "12.500000 down 640 200"},
        // Pixels of a scaled window are not whole; they come back as the same floats.
        {K::Move, {412.371918f, -0.1f}, 0, "", "12.500000 move 412.371918 -0.100000001"},
        {K::Up, {}, 0, "", "12.500000 up"},
        {K::Tap, {999999.9f, 1}, 0, "", "12.500000 tap 999999.875 1"},
        {K::Click, {}, 0, "Canvas/ItemBtn[1]", "12.500000 click Canvas/ItemBtn[1]"},
        {K::TouchDown, {1, 2}, 3, "", "12.500000 touchdown 3 1 2"},
        {K::TouchMove, {1.5f, 2}, 0, "", "12.500000 touchmove 0 1.5 2"},
        {K::TouchUp, {}, 12, "", "12.500000 touchup 12"},
        {K::Screen, {1920, 1080}, 0, "", "12.500000 screen 1920 1080"},
        {K::Key, {}, 0, "", "12.500000 key back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputEvent e;
        // The extra 0.0000002 is lost in the six decimals of the written time, which is why the
        // time is checked through the text and not after reading back.
        e.time = 12.5000002;
        e.kind = c.kind;
        e.position = c.position;
        e.fingerId = c.finger;
        e.path = c.path;
        e.key = Key::Back;
        const std::string line = scriptLine(e);
        EXPECT_EQ(line, c.line);
        auto back = parsed(line);
        ASSERT_EQ(back.events.size(), 1u);
        EXPECT_EQ(back.events[0].kind, c.kind);
        // Compared exactly, without a tolerance: nine significant digits are enough to bring back
        // any float, as with 412.371918.
        EXPECT_EQ(back.events[0].position, c.position);
        EXPECT_EQ(back.events[0].fingerId, c.finger);
        EXPECT_EQ(back.events[0].path, c.path);
        // The key is set on every event above, but only a key line writes it, so the other kinds
        // have nothing to compare.
        if (c.kind == K::Key) {
            EXPECT_EQ(back.events[0].key, Key::Back);
        }
    }
}

// The input as a frame sees it, and the screen's size.
std::string inputState(Runtime& rt) {
    const Input& in = rt.input();
    std::ostringstream s;
    s << in.pointerWentDown() << in.pointerHeld() << in.pointerWentUp() << " at " << in.pointerPosition().x
      << "," << in.pointerPosition().y << "; primary " << in.primaryPointerId() << "; touches";
    // Touches are listed in index order with their finger ids, so a replay that orders the same
    // fingers differently fails too. The stream prints six significant digits; coordinates such as
    // 110.25 fit, while a difference beyond that would not show.
    for (int i = 0; i < in.touchCount(); ++i)
        s << " " << in.touch(i).fingerId << "@" << in.touch(i).position.x << "," << in.touch(i).position.y;
    s << "; screen " << rt.screenSize().x << "x" << rt.screenSize().y;
    s << "; keys " << in.keyWentDown(Key::Escape) << in.keyWentDown(Key::Back);
    return s.str();
}

// Records eleven frames of live input to a file, replays the file in a fresh fixture and compares
// the input state after every frame. The last part checks the header and some of the written
// lines.
TEST(InputRecording, ReplaysAsTheSameInputFrameByFrame) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("holdout_record_" + std::to_string(::getpid()));
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "rec.txt").string();
    std::string error;
    auto recorder = InputRecorder::open(file, &error);
    ASSERT_TRUE(recorder) << error;
    InputRecorder::Start start;
    start.seed = 7;
    start.values = {{"day", 3}};
    recorder->begin(start);

    // Live: what the window feeds before each frame, as a mouse and two fingers would, and a script
    // played alongside (its tap and its click are recorded too).
    test::SimFixture live;
    live.begin();
    // Hands each feed to the recorder as the input receives it. The lambda refers to the local
    // `recorder`, so it has to be removed before that pointer is reset.
    live.runtime.input().watchFeeds([&](const Input::Feed& feed) { recorder->fed(feed); });
    // Both events fall between frame 7 at 0.116667 s and frame 8 at 0.133333 s, so they play in
    // frame 8, whose live feed is empty.
    auto script = parsed("0.12 tap 300 200\n0.12 click Canvas/ItemBtn\n");
    InputPlayer scripted(script);
    scripted.recordInto(recorder.get());
    // One entry per frame, and the index is the frame number. Adding or removing an entry changes
    // the frame count expected in the file's last line, and moving one changes the times expected
    // there.
    const std::function<void(Input&, Runtime&)> feeds[] = {
        [](Input& in, Runtime&) {  // a hovering mouse: only its last place in the frame counts
            in.pointerMove({10, 20});
            in.pointerMove({11, 21});
        },
        [](Input& in, Runtime&) {
            in.touchDown(0, {100, 100});
            in.pointerDown({100, 100});
        },
        [](Input& in, Runtime&) {
            in.touchMove(0, {110.25f, 99.5f});
            in.pointerMove({110.25f, 99.5f});
            in.touchDown(1, {500, 300});
        },
        [](Input& in, Runtime&) {  // finger 1 stays: it is touch 0 now
            in.touchUp(0);
            in.pointerUp();
        },
        [](Input& in, Runtime&) {  // a new finger 0 drives the pointer while touch 0 is finger 1
            in.touchDown(0, {50, 60});
            in.pointerDown({50, 60});
        },
        [](Input& in, Runtime&) {
            in.touchUp(0);
            in.pointerUp();
            in.touchUp(1);
        },
        [](Input& in, Runtime& rt) {  // a bigger window, and a click within one frame
            rt.setScreenSize({1920, 1080});
            in.pointerDown({1900, 1000});
            in.pointerUp();
        },
        [](Input& in, Runtime&) { in.keyDown(Key::Back); },
        [](Input&, Runtime&) {},
        [](Input& in, Runtime& rt) {
            // The scripted tap pressed in frame 8 is released in this frame, while the window
            // shrinks and the mouse moves to a place outside it.
            rt.setScreenSize({640, 360});
            in.pointerMove({-5, 400});
        },
        [](Input&, Runtime&) {},
    };
    std::vector<std::string> seen;
    double t = 0;
    for (const auto& feed : feeds) {
        feed(live.runtime.input(), live.runtime);
        scripted.feed(t, live.runtime);
        // Comes after both sources have fed and before the step, so what they fed is written with
        // the start time of the frame that sees it. The screen size is passed along here, and a
        // change becomes a `screen` line.
        recorder->frameStarts(t, live.runtime.screenSize());
        live.step();
        t += live.dt;
        seen.push_back(inputState(live.runtime));
    }
    ASSERT_TRUE(recorder->finish(static_cast<int64_t>(std::size(feeds)), t, &error)) << error;
    // Unhooks the watcher first, since it would otherwise call through an empty pointer. The
    // scripted player was given the recorder's raw pointer as well and must not be fed after the
    // reset.
    live.runtime.input().watchFeeds(nullptr);
    recorder.reset();

    InputScript replayed;
    ASSERT_TRUE(InputScript::load(file, replayed, &error)) << error;
    test::SimFixture replay;
    replay.begin();
    InputPlayer player(replayed);
    // Time is summed from zero in the same way as in the live run, so each frame starts at the
    // moment its events were recorded with.
    t = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        player.feed(t, replay.runtime);
        replay.step();
        t += replay.dt;
        EXPECT_EQ(inputState(replay.runtime), seen[i]);
    }

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    // Searches for whole lines, each with its leading newline, so that a match cannot begin in the
    // middle of another line.
    EXPECT_EQ(written.rfind("# holdout play --record", 0), 0u) << written;
    EXPECT_NE(written.find("\n# seed 7, screen 1280x720, every frame 0.0166666675 s of game time\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("\n# the store as the game began: {\"day\":3}\n"), std::string::npos) << written;
    // The hovering mouse moved to 10, 20 and then to 11, 21 before frame 0; only the second place
    // reached a frame.
    EXPECT_NE(written.find("\n0.000000 move 11 21\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("move 10 20"), std::string::npos) << "a move that no frame saw was written";
    // The script said 0.12, but the recording holds the start of the frame that played the click:
    // 8 / 60 = 0.133333.
    EXPECT_NE(written.find("\n0.133333 click Canvas/ItemBtn\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\n0.100000 screen 1920 1080\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\n0.116667 key back\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\n# the game ended after 11 frames"), std::string::npos) << written;
    std::filesystem::remove_all(dir);
}

// Checks the command text alone: replayCommand is called on the class, without a recorder or a
// file. The values sit in a sorted map, so the `--set` options come out in key order, day before
// wood.
TEST(InputRecording, HeaderNamesTheSimCommandThatReplaysIt) {
    struct Case {
        const char* scene;
        std::map<std::string, int32_t, std::less<>> values;
        const char* file;
        const char* command;
    } cases[] = {
        {"", {}, "rec.txt", "holdout sim --seed 9 --screen 800x450 --input rec.txt"},
        {"my city.json",
         {{"day", 3}, {"wood", -2}},
         "/tmp/bug 12's/rec.txt",
         "holdout sim --scene 'my city.json' --seed 9 --screen 800x450 --set day=3 --set wood=-2 --input "
         "'/tmp/bug 12'\\''s/rec.txt'"},
        // A key that --set cannot carry is left to a save file (the header says so).
        {"",
         {{"a=b", 1}, {"line\nbreak", 2}, {"tut", 6}},
         "rec.txt",
         "holdout sim --seed 9 --screen 800x450 --set tut=6 --input rec.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        InputRecorder::Start start;
        start.scene = c.scene;
        start.values = c.values;
        start.seed = 9;
        start.screen = {800, 450};
        // Compares the exact text, shell quoting included. A plain name stays bare, one with a
        // space gets single quotes, and an apostrophe closes the quotes, is escaped and opens them
        // again: 12's becomes 12'\''s.
        EXPECT_EQ(InputRecorder::replayCommand(start, c.file), c.command);
    }
}

}  // namespace
}  // namespace holdout
