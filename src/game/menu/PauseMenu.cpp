/*
 * Turns key presses, taps and button operations into changes of the runtime's pause state, then
 * derives from that state which of four objects shows. Update handles the running game and
 * PausedUpdate the stopped one. The only state kept here is whether the settings have replaced the
 * menu; the rest is read back from the runtime in show.
 */
#include "game/menu/PauseMenu.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace holdout {

HOLDOUT_REGISTER(PauseMenu) {
    t.field("title", &PauseMenu::title);
    t.field("menu", &PauseMenu::menu);
    t.field("settings", &PauseMenu::settings);
    t.field("pauseButton", &PauseMenu::pauseButton);
    t.required("title", "menu", "settings", "pauseButton");
    t.op("pause", &PauseMenu::pause);
    t.op("resume", &PauseMenu::resume);
    t.op("openSettings", &PauseMenu::openSettings);
    t.op("closeSettings", &PauseMenu::closeSettings);
    t.op("quit", &PauseMenu::quit);
}

namespace {
bool backPressed(const Input& in) { return in.keyWentDown(Key::Escape) || in.keyWentDown(Key::Back); }
}  // namespace

void PauseMenu::Update() {
    if (backPressed(scene().input())) pause();
}

void PauseMenu::PausedUpdate() {
    Runtime& rt = scene().runtime();
    const Input& in = scene().input();
    if (rt.pause() == Runtime::Pause::Title) {
        // Back on the title leaves the game; any tap starts it.
        if (backPressed(in))
            quit();
        else if (in.pointerWentUp())
            rt.setPause(Runtime::Pause::Running);
    } else if (backPressed(in)) {
        // Back climbs one level per press: from the settings to the menu, from the menu to the
        // game.
        if (settingsOpen_)
            closeSettings();
        else
            resume();
    }
    // Repeated each paused frame, so a pause that began outside this component still brings up its
    // panel.
    show();
}

void PauseMenu::pause() {
    scene().runtime().setPause(Runtime::Pause::Menu);
    settingsOpen_ = false;
    show();
}

void PauseMenu::resume() {
    scene().runtime().setPause(Runtime::Pause::Running);
    settingsOpen_ = false;
    show();
}

void PauseMenu::openSettings() {
    settingsOpen_ = true;
    show();
}

void PauseMenu::closeSettings() {
    settingsOpen_ = false;
    show();
}

void PauseMenu::quit() { scene().runtime().requestQuit(); }

// The panels follow the runtime's pause, whoever set it (a tap, a key, the window losing focus).
void PauseMenu::show() {
    const Runtime::Pause p = scene().runtime().pause();
    // Forgetting the settings outside the menu makes the next pause open on the menu, even when
    // the last one ended without resume.
    if (p != Runtime::Pause::Menu) settingsOpen_ = false;
    title->setActive(p == Runtime::Pause::Title);
    menu->setActive(p == Runtime::Pause::Menu && !settingsOpen_);
    settings->setActive(p == Runtime::Pause::Menu && settingsOpen_);
    pauseButton->setActive(p == Runtime::Pause::Running);
}

}  // namespace holdout
