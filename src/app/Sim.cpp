#include "app/Sim.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Game.h"
#include "app/InputScript.h"
#include "engine/content/Dump.h"

namespace holdout {

int runSim(const SimOptions& options) {
    auto wallStart = std::chrono::steady_clock::now();

    // The script is read before anything runs, so a fault in it costs no run.
    InputScript script;
    std::string error;
    if (!options.input.empty() && !InputScript::load(options.input, script, &error)) {
        std::cerr << "holdout sim: " << error << "\n";
        return 2;
    }

    SessionOptions so;
    so.scene = options.scene;
    so.save = options.save;
    so.settings = options.settings;
    so.seed = options.seed;
    so.sets = options.sets;
    so.screen = Vec2(static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight));
    auto session = openSession(so, &error);
    if (!session) {
        std::cerr << "holdout sim: " << error << "\n";
        return 2;
    }
    if (!script.checkAgainst(session->scene(), &error)) {
        std::cerr << "holdout sim: " << error << "\n";
        return 2;
    }
    if (!session->saveCorrections().empty())
        std::cerr << "holdout sim: " << session->saveCorrections() << "\n";

    // Past 2^53 frames a double can no longer count them, and the cast below would be undefined.
    const double wanted = std::ceil(options.seconds / options.dt - 1e-6);
    if (options.frames < 0 && !(wanted < 9007199254740992.0)) {
        std::cerr << "holdout sim: --seconds " << options.seconds << ": too many frames to run\n";
        return 2;
    }
    const int64_t frames = options.frames >= 0 ? options.frames : static_cast<int64_t>(wanted);
    InputPlayer player(script);
    Runtime& runtime = session->runtime();
    if (!options.audio.empty()) session->sound().startCapture();
    // The script runs on the run's clock; a frame in which game time stands still (paused) counts
    // towards neither the game time nor the game's frames that the dump reports.
    double runTime = 0, gameTime = 0;
    int64_t gameFrames = 0;
    for (int64_t f = 0; f < frames; ++f) {
        player.feed(runTime, runtime);
        const bool paused = runtime.paused();
        runtime.frame(options.dt);
        runTime += options.dt;
        if (!paused) {
            gameTime += options.dt;
            ++gameFrames;
        }
        // A scene file changed under a running game (a reload by build index) ends the run.
        if (!session->loadError().empty()) {
            std::cerr << "holdout sim: " << session->loadError() << "\n";
            return 2;
        }
    }
    session->store().flush();
    if (std::string saveError = session->saveError(); !saveError.empty()) {
        std::cerr << "holdout sim: " << saveError << "\n";
        return 2;
    }
    if (const std::string& settingsError = runtime.settings().writeError(); !settingsError.empty()) {
        std::cerr << "holdout sim: " << settingsError << "\n";
        return 2;
    }

    if (!options.dump.empty()) {
        std::ofstream out(options.dump, std::ios::binary | std::ios::trunc);
        out << dumpState(session->scene(), session->store(), gameTime, gameFrames);
        if (!out.flush()) {
            std::cerr << "holdout sim: " << options.dump << ": cannot be written\n";
            return 2;
        }
    }

    if (!options.audio.empty() && !writeWav(options.audio, session->sound().capturedSamples(), &error)) {
        std::cerr << "holdout sim: " << error << "\n";
        return 2;
    }

    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("sim: %lld frames, %.3f s game time, %.2f s wall time\n", static_cast<long long>(frames),
                gameTime, wall);
    return 0;
}

}  // namespace holdout
