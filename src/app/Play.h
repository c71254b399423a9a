#pragma once
// `holdout play`: the game in a window.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace holdout {

struct PlayOptions {
    std::string scene;     // scene file; empty: the built-in city
    std::string save;      // save file; empty: $XDG_DATA_HOME/holdout/save.json
    std::string settings;  // settings file; empty: settings.json beside the save
    uint64_t seed = 1;
    std::vector<std::pair<std::string, int32_t>> sets;  // --set KEY=VALUE, written before the scene starts
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    bool showFrameTime = false;  // the F3 readout on from the start
    std::string screenshot;      // write a PNG after quitAfter seconds of game time and exit
    double quitAfter = -1;       // seconds of game time, < 0: run until closed
    // Input script played as by `holdout sim` (each frame then plays 1/60 s of game time), alongside
    // the window's own pointer; for screenshots and replays.
    std::string input;
    // Where to record what the player did, as an input script that `holdout sim` replays (each frame
    // then plays 1/60 s of game time); empty: no recording.
    std::string record;
    std::string dump;            // the state dump written when the game ends, as by `holdout sim --dump`
    bool damageNumbers = false;  // hits show the damage as a number over the one hit
};

// Runs the game; returns the exit code (2 when there is no display, with a message). At the end it
// prints how long the frames took (median, 99th percentile, worst).
int runPlay(const PlayOptions& options);

}  // namespace holdout
