#include "app/Play.h"

#ifdef HOLDOUT_HAVE_FRONTEND

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Game.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/SaveAside.h"
#include "app/VibrationCues.h"
#include "engine/content/Dump.h"
#include "engine/json/JsonFile.h"
#include "engine/prefs/Settings.h"
#include "engine/prefs/Store.h"
#include "frontend/FrontEnd.h"
#include "frontend/MixerOutput.h"
#include "frontend/Page.h"
#include "frontend/Window.h"
#include "game/menu/PauseMenu.h"

namespace holdout {

namespace fs = std::filesystem;

int runPlay(const PlayOptions& options) {
    // The script is read before the window opens, so a fault in it costs nothing.
    InputScript script;
    if (std::string error; !options.input.empty() && !InputScript::load(options.input, script, &error)) {
        std::cerr << "holdout play: " << error << "\n";
        return 2;
    }
    std::unique_ptr<InputRecorder> recorder;
    if (std::string error;
        !options.record.empty() && !(recorder = InputRecorder::open(options.record, &error))) {
        std::cerr << "holdout play: " << error << "\n";
        return 2;
    }
    frontend::WindowOptions wo;
    wo.title = "holdout";
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    wo.fullscreen = options.fullscreen;
    wo.vsync = options.screenshot.empty();
    frontend::Window::Failure failure = frontend::Window::Failure::None;
    std::string reason;
    auto window = frontend::Window::open(wo, &failure, &reason);
    if (!window) {
        if (failure == frontend::Window::Failure::NoDisplay)
            std::cerr << "holdout play: no display could be opened (SDL: " << reason
                      << "). Run the game headless with `holdout sim`.\n";
        else
            std::cerr << "holdout play: no OpenGL context could be made (" << reason
                      << "). Run the game headless with `holdout sim`.\n";
        return 2;
    }

    const fs::path save = options.save.empty() ? defaultSavePath() : fs::path(options.save);
    std::string notice;
    if (std::string error; !setAsideIfUnreadable(save, &notice, &error)) {
        std::cerr << "holdout play: " << error << "\n";
        return 2;
    }
    if (!notice.empty()) std::cerr << "holdout play: " << notice << "\n";
    const fs::path settings =
        options.settings.empty() ? settingsPathBeside(save) : fs::path(options.settings);
    std::string settingsNotice;
    if (std::string error; !setAsideSettingsIfUnreadable(settings, &settingsNotice, &error)) {
        std::cerr << "holdout play: " << error << "\n";
        return 2;
    }
    if (!settingsNotice.empty()) {
        std::cerr << "holdout play: " << settingsNotice << "\n";
        notice = notice.empty() ? settingsNotice : notice + "; " + settingsNotice;
    }

    SessionOptions so;
    so.scene = options.scene;
    so.save = save.string();
    so.settings = settings.string();
    so.seed = options.seed;
    so.sets = options.sets;
    const frontend::WindowGeometry g = window->geometry();
    so.screen = {static_cast<float>(g.drawableWidth), static_cast<float>(g.drawableHeight)};
    std::string error;
    auto session = openSession(so, &error);
    if (!session) {
        std::cerr << "holdout play: " << error << "\n";
        return 2;
    }

    if (!script.checkAgainst(session->scene(), &error)) {
        std::cerr << "holdout play: " << error << "\n";
        return 2;
    }
    // A machine without a sound device plays silent.
    frontend::MixerOutput* sound = nullptr;
    if (auto output = std::make_unique<frontend::MixerOutput>(); output->open(kDefaultVoiceLimit, &error)) {
        sound = output.get();
        session->setAudioOutput(std::move(output));
    } else {
        std::cerr << "holdout play: no sound: " << error << "\n";
    }
    error.clear();
    // A save set aside leaves a new game with nothing to correct: the two notices never meet.
    if (!session->saveCorrections().empty()) {
        std::cerr << "holdout play: " << session->saveCorrections() << "\n";
        notice = correctedSaveNotice(session->saveCorrections());
    }
    // Scripted and recorded frames play a fixed 1/60 s each, as `holdout sim` plays them by default.
    constexpr float kScriptedFrameTime = 1.0f / 60.0f;
    if (recorder) {
        recorder->begin({options.scene, options.seed, so.screen, kScriptedFrameTime, session->startValues()});
        // The recorder outlives the session, and so the input that tells it.
        session->runtime().input().watchFeeds([r = recorder.get()](const Input::Feed& f) { r->fed(f); });
    }
    InputPlayer player(script, InputPlayer::Screen::FromWindow);
    player.recordInto(recorder.get());
    frontend::LoopOptions lo;
    if (!options.input.empty() || recorder) {
        lo.beforeFrame = [&](double gameTime) {
            player.feed(gameTime, session->runtime());
            if (recorder) recorder->frameStarts(gameTime, session->runtime().screenSize());
        };
        lo.fixedFrameTime = kScriptedFrameTime;
    }
    // A scripted or recorded game is the one `holdout sim` replays: it starts without the title, and
    // only its own keys pause it.
    const bool scripted = !options.input.empty() || recorder;
    // Only a scene with the pause menu has a way out of a pause (a test's scene may not).
    const auto& all = session->scene().components();
    const bool menu = std::any_of(all.begin(), all.end(), [](const Component* c) {
        return dynamic_cast<const PauseMenu*>(c) != nullptr;
    });
    lo.pauseOnFocusLoss = menu && !scripted;
    // The title comes after the first frame, which sets the city up as it looks in play. The sound
    // stops with game time and goes on where it stopped.
    // The page follows the settings: the vibration switch, and the pixel-ratio cap whenever the
    // settings change it (the page's own setter, which the browser test uses, stays in force until then).
    // A phone pulses as the player is hit and as a wave begins.
    lo.afterFrame = [s = session.get(), sound, title = menu && !scripted, wasPaused = false,
                     cues = std::make_shared<VibrationCues>(), cap = -1.0f]() mutable {
        if (title) s->runtime().setPause(Runtime::Pause::Title);
        title = false;
        const bool paused = s->runtime().paused();
        if (sound && paused != wasPaused) sound->pause(paused);
        wasPaused = paused;
        const Settings& settings = s->runtime().settings();
        frontend::setVibrationOn(settings.vibration());
        if (settings.pixelRatioCap() != cap) frontend::setPixelRatioCap(cap = settings.pixelRatioCap());
        frontend::vibrate(cues->afterFrame(s->scene()));
    };
    lo.screenshot = options.screenshot;
    lo.quitAfter = options.quitAfter;
    lo.notice = notice;
    lo.damageNumbers = options.damageNumbers;
    lo.showStats = options.showFrameTime;
    // A save that cannot be written is said when it happens, on screen and once on stderr, while the
    // store tries again at the end of every frame.
    // Nothing here is held by reference: in a page the loop outlives this function.
    auto lastSaveError = std::make_shared<std::string>();
    lo.liveNotice = [s = session.get(), lastSaveError]() {
        std::string saveError = s->saveError();
        if (saveError != *lastSaveError) {
            if (!saveError.empty())
                std::cerr << "holdout play: the progress could not be saved: " << saveError << "\n";
            *lastSaveError = saveError;
        }
        if (!saveError.empty()) return saveWriteNotice(saveError);
        // The settings, too, are tried again at the end of every frame until they are written.
        const std::string& settingsError = s->runtime().settings().writeError();
        return settingsError.empty() ? std::string()
                                     : "The settings are not saved: " + shortened(settingsError, 150);
    };
    // Where vsync is not honoured, a game that spins draws frames nobody sees and heats the machine.
    // A recorded game is held to its frame time, so that it plays at about the clock's pace.
    if (options.screenshot.empty()) lo.maxFramesPerSecond = recorder ? 60 : 120;
#ifdef __EMSCRIPTEN__
    // The page owns the frames: the loop keeps the window and the session and never comes back.
    Runtime& runtime = session->runtime();
    frontend::runBrowserLoop(std::move(window), runtime, lo, std::shared_ptr<Session>(std::move(session)),
                             &error);
    std::cerr << "holdout play: " << error << "\n";
    return 1;
#endif
    frontend::LoopPlayed played;
    if (frontend::runLoop(*window, session->runtime(), lo, &error, &played) != 0) {
        std::cerr << "holdout play: " << error << "\n";
        return 1;
    }
    std::cout << frontend::frameTimeSummary(played.frameTimes) << "\n";
    if (recorder && !recorder->finish(played.frames, played.gameTime, &error)) {
        std::cerr << "holdout play: " << error << "\n";
        return 1;
    }
    session->store().flush();
    if (!options.dump.empty()) {
        std::ofstream out(options.dump, std::ios::binary | std::ios::trunc);
        out << dumpState(session->scene(), session->store(), played.unpausedTime, played.unpausedFrames);
        if (!out.flush()) {
            std::cerr << "holdout play: " << options.dump << ": cannot be written\n";
            return 1;
        }
    }
    if (std::string saveError = session->saveError(); !saveError.empty()) {
        if (saveError != *lastSaveError)
            std::cerr << "holdout play: the progress could not be saved: " << saveError << "\n";
        return 1;
    }
    return 0;
}

}  // namespace holdout

#else  // built without the window (HOLDOUT_FRONTEND=OFF)

#include <iostream>

namespace holdout {

int runPlay(const PlayOptions&) {
    std::cerr << "holdout play: this build has no window (configured with HOLDOUT_FRONTEND=OFF). "
                 "Run the game headless with `holdout sim`.\n";
    return 2;
}

}  // namespace holdout

#endif
