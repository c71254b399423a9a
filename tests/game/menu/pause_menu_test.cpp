// The pause menu's ways in and out: the keys, a tap on the title, its buttons, and a pause set by
// the window (focus lost), each leaving the runtime paused or not and the matching panel shown.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/menu/PauseMenu.h"
#include "support/SimFixture.h"

namespace holdout {
namespace {

using Pause = Runtime::Pause;

struct Menu {
    test::SimFixture f;
    PauseMenu* menu = nullptr;
    Menu() {
        auto& o = f.object("Menu");
        menu = &o.addComponent<PauseMenu>();
        menu->title = &f.object("Title", &o);
        menu->menu = &f.object("Paused", &o);
        menu->settings = &f.object("Settings", &o);
        menu->pauseButton = &f.object("PauseBtn", &o);
        f.begin();
        f.step();
    }
    // Which panel shows: "title", "menu", "settings" or "game" (the pause button).
    std::string shown() const {
        std::string s;
        if (menu->title->activeSelf()) s += "title";
        if (menu->menu->activeSelf()) s += "menu";
        if (menu->settings->activeSelf()) s += "settings";
        if (menu->pauseButton->activeSelf()) s += "game";
        return s;
    }
};

TEST(PauseMenu, KeysTapsAndButtonsLeadFromEachScreenToTheNext) {
    struct Case {
        const char* what;
        std::function<void(Menu&)> before;  // brings the menu to its screen
        std::function<void(Menu&)> act;     // fed before the next frame
        Pause pause;
        const char* shown;
        bool quit;
    } cases[] = {
        {"escape in play", [](Menu&) {}, [](Menu& m) { m.f.runtime.input().keyDown(Key::Escape); },
         Pause::Menu, "menu", false},
        {"back in play", [](Menu&) {}, [](Menu& m) { m.f.runtime.input().keyDown(Key::Back); }, Pause::Menu,
         "menu", false},
        {"escape in the menu", [](Menu& m) { m.menu->pause(); },
         [](Menu& m) { m.f.runtime.input().keyDown(Key::Escape); }, Pause::Running, "game", false},
        {"back in the settings", [](Menu& m) { m.menu->pause(), m.menu->openSettings(); },
         [](Menu& m) { m.f.runtime.input().keyDown(Key::Back); }, Pause::Menu, "menu", false},
        {"resume", [](Menu& m) { m.menu->pause(); }, [](Menu& m) { m.menu->resume(); }, Pause::Running,
         "game", false},
        {"quit", [](Menu& m) { m.menu->pause(); }, [](Menu& m) { m.menu->quit(); }, Pause::Menu, "menu",
         true},
        {"the window loses the focus", [](Menu&) {}, [](Menu& m) { m.f.runtime.setPause(Pause::Menu); },
         Pause::Menu, "menu", false},
        {"a tap on the title", [](Menu& m) { m.f.runtime.setPause(Pause::Title); },
         [](Menu& m) {
             m.f.runtime.input().pointerDown({640, 360});
             m.f.runtime.input().pointerUp();
         },
         Pause::Running, "game", false},
        {"back on the title", [](Menu& m) { m.f.runtime.setPause(Pause::Title); },
         [](Menu& m) { m.f.runtime.input().keyDown(Key::Back); }, Pause::Title, "title", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m;
        c.before(m);
        m.f.step();
        c.act(m);
        m.f.step(3);  // a press and its release show in two frames
        EXPECT_EQ(m.f.runtime.pause(), c.pause);
        EXPECT_EQ(m.shown(), c.shown);
        EXPECT_EQ(m.f.runtime.quitRequested(), c.quit);
    }
}

}  // namespace
}  // namespace holdout
