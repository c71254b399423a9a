#pragma once
// `holdout sim`: a headless, deterministic run of a scene with scripted input.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace holdout {

struct SimOptions {
    std::string scene;     // scene file; empty: the built-in city
    std::string save;      // save file; empty: a fresh in-memory store
    std::string settings;  // settings file; empty: the defaults, in memory
    uint64_t seed = 1;
    double seconds = 10;  // run length when frames < 0 (frames paused or not)
    int64_t frames = -1;
    float dt = 1.0f / 60.0f;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::string input;  // input script
    std::string dump;   // state dump written at the end
    std::string audio;  // the run's mixed sound as a WAV, sample-exact with the frames
    std::vector<std::pair<std::string, int32_t>> sets;
};

// Runs the simulation; returns the exit code (2 with a message on stderr for bad input files).
int runSim(const SimOptions& options);

}  // namespace holdout
