/*
 * Turns the command line into a PlayOptions or SimOptions and hands it to runPlay or runSim, whose
 * result becomes the exit code. CLI11 fills the option variables while parsing, with the
 * validators here judging the raw text of seeds, times and frame counts first. Values CLI11 takes
 * as plain text, the --set pairs and the WxH sizes, are converted afterwards, and only for the
 * command that runs. Bad arguments end with exit code 2 before either command starts.
 */
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/Play.h"
#include "app/Sim.h"

namespace holdout {

namespace {

// "day=3" -> ("day", 3); false when it is not KEY=INT32.
bool parseSet(const std::string& s, std::pair<std::string, int32_t>& out) {
    // The split is at the first '=', so "a=b=3" has the value "b=3" and is refused, as is "=3" for
    // its empty key.
    auto eq = s.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    int32_t v = 0;
    const char* b = s.data() + eq + 1;
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, v);
    // The number must fill the rest of the text: "day=3x" stops at the x, "day=" has no digits,
    // and "day=2147483648" is past int32. All three are refused.
    if (ec != std::errc() || p != e || b == e) return false;
    // The key goes into the save and the dump, which are JSON: it must be text.
    try {
        (void)nlohmann::json(s.substr(0, eq)).dump();
    } catch (const nlohmann::json::type_error&) {
        // dump() throws type_error when the key is not valid UTF-8.
        return false;
    }
    out = {s.substr(0, eq), v};
    return true;
}

// "1280x720" -> (1280, 720)
bool parseSize(const std::string& s, int& w, int& h) {
    // For "1280x720", x is 4: the first number must end exactly there and the second at the end of
    // the text, so "1280x720x2" fails. Both sides must lie in 1 to 16384. A refused text may
    // already have changed w or h ("1280x" sets w), so the caller must not use them after false.
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    const char* e = s.data() + s.size();
    auto [p1, ec1] = std::from_chars(s.data(), s.data() + x, w);
    auto [p2, ec2] = std::from_chars(s.data() + x + 1, e, h);
    return ec1 == std::errc() && p1 == s.data() + x && ec2 == std::errc() && p2 == e && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}

// CLI11's own NonNegativeNumber prints the whole range of a double in its message.
const CLI::Validator kNonNegative(
    [](std::string& s) {
        // A validator returns an empty string to accept and a message to refuse. from_chars also
        // reads "nan" and "inf": the negated comparison catches the first, isfinite the second.
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size() || !(v >= 0) || !std::isfinite(v))
            return "expected a number at or above 0, got " + s;
        return std::string();
    },
    "NUMBER>=0");

// CLI11 reads a count past the int64 range as the largest one, a run that would never end.
const CLI::Validator kFrameCount(
    [](std::string& s) {
        // "-1" parses and is refused by the sign test; a count past the int64 range fails in
        // from_chars with an error code instead of being clamped.
        int64_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size() || v < 0)
            return "expected a whole number of frames from 0 to " +
                   std::to_string(std::numeric_limits<int64_t>::max()) + ", got " + s;
        return std::string();
    },
    "FRAMES");

// CLI11 reads "-1" into an unsigned seed as its largest value, and a number past that range as the
// largest too: two different asks would run as one seed.
const CLI::Validator kSeed(
    [](std::string& s) {
        // from_chars takes no minus sign for an unsigned type, so "-1" fails as no number at all,
        // and 18446744073709551616, one past the largest seed, fails as out of range.
        uint64_t v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size())
            return "expected a seed from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()) +
                   ", got " + s;
        return std::string();
    },
    "SEED");

// CLI11's Range lets "nan" through, and a frame time of nan makes the frame count undefined.
const CLI::Validator kFrameTime(
    [](std::string& s) {
        // Both ends are allowed. The range test is negated as a whole because nan fails every
        // comparison and so lands in the refusal.
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size() || !(v >= 1e-4 && v <= 1.0))
            return "expected a frame time from 0.0001 to 1 seconds, got " + s;
        return std::string();
    },
    "SECONDS");

int badArgument(const std::string& command, const std::string& reason) {
    std::cerr << "holdout " << command << ": " << reason << "\n";
    return 2;
}

// Stops at the first pair that does not parse and puts its text in bad for the message; pairs read
// before it stay in out. Order and repeated keys are kept, which matters because openSession
// writes its sets one after another.
bool readSets(const std::vector<std::string>& raw, std::vector<std::pair<std::string, int32_t>>& out,
              std::string& bad) {
    for (const auto& s : raw) {
        std::pair<std::string, int32_t> kv;
        if (!parseSet(s, kv)) {
            bad = s;
            return false;
        }
        out.push_back(kv);
    }
    return true;
}

}  // namespace

int runCli(int argc, char** argv) {
    CLI::App app{"holdout: a top-down survival game. Loot by day, hold out by night."};
    // No subcommand is accepted too, and then the play branch at the end runs with its defaults.
    // The options belong to the subcommands, so `holdout --seed 3` without `play` is a parse
    // error.
    app.require_subcommand(0, 1);

    // add_option keeps references to these variables and parse() writes through them, so they must
    // outlive the parse. An option that is not given leaves its variable at its default.
    PlayOptions play;
    std::vector<std::string> playSets;
    std::string window;
    auto* playCmd = app.add_subcommand("play", "play the built-in city in a window (the default)");
    playCmd->add_option("--scene", play.scene, "scene file to play instead of the built-in city");
    playCmd->add_option("--save", play.save, "save file (default: $XDG_DATA_HOME/holdout/save.json)");
    playCmd->add_option("--settings", play.settings,
                        "settings file (default: settings.json beside the save)");
    playCmd->add_option("--seed", play.seed, "seed of the random numbers")->check(kSeed);
    playCmd->add_option("--set", playSets,
                        "KEY=VALUE: write an integer into the save before the scene starts");
    playCmd->add_option("--window", window, "window size WxH (default 1280x720)");
    playCmd->add_flag("--fullscreen", play.fullscreen, "fill the screen");
    playCmd->add_flag("--show-frame-time", play.showFrameTime, "the frame-time readout (F3) from the start");
    auto* shot =
        playCmd->add_option("--screenshot", play.screenshot, "write a PNG after --quit-after seconds");
    auto* quit =
        playCmd->add_option("--quit-after", play.quitAfter, "quit after this many seconds of game time")
            ->check(kNonNegative);
    // --screenshot without --quit-after is a parse error; --quit-after alone is fine.
    shot->needs(quit);
    playCmd->add_option("--input", play.input,
                        "input script, played as by sim (frames of 1/60 s of game time)");
    playCmd->add_option("--record", play.record,
                        "write what the player does as an input script that sim replays "
                        "(frames of 1/60 s of game time)");
    playCmd->add_option("--dump", play.dump, "write the state as JSON when the game ends, as sim does");
    playCmd->add_flag("--damage-numbers", play.damageNumbers,
                      "show the damage of each hit as a number over it");

    SimOptions sim;
    std::vector<std::string> simSets;
    std::string screen;
    auto* simCmd = app.add_subcommand("sim", "run a scene headless with scripted input and dump its state");
    simCmd->add_option("--scene", sim.scene, "scene file (default: the built-in city)");
    simCmd->add_option("--save", sim.save,
                       "save file, read at start and written as the game saves "
                       "(default: a fresh in-memory store)");
    simCmd->add_option("--settings", sim.settings,
                       "settings file, read at start and written when a setting changes (default: none)");
    simCmd->add_option("--seed", sim.seed, "seed of the random numbers (default 1)")->check(kSeed);
    auto* seconds = simCmd->add_option("--seconds", sim.seconds, "seconds to run, paused or not (default 10)")
                        ->check(kNonNegative);
    auto* frames = simCmd->add_option("--frames", sim.frames, "frames to run")->check(kFrameCount);
    // Giving both is a parse error, so the length of a run is never asked for in two ways.
    seconds->excludes(frames);
    simCmd->add_option("--dt", sim.dt, "frame time in seconds (default 1/60)")->check(kFrameTime);
    simCmd->add_option("--screen", screen, "screen size WxH in pixels (default 1280x720)");
    simCmd->add_option("--input", sim.input, "input script");
    simCmd->add_option("--dump", sim.dump, "write the state as JSON at the end of the run");
    simCmd->add_option("--audio", sim.audio, "write the run's sound as a WAV file (16-bit stereo, 44100 Hz)");
    simCmd->add_option("--set", simSets,
                       "KEY=VALUE: write an integer into the store before the scene starts");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as an exception as well: exit() prints the help and returns 0. For
        // real errors it prints the message and returns one of CLI11's own codes, folded into 2 to
        // match badArgument.
        return app.exit(e) == 0 ? 0 : 2;
    }

    std::string bad;
    if (simCmd->parsed()) {
        if (!readSets(simSets, sim.sets, bad))
            return badArgument("sim", "--set " + bad + ": expected KEY=INTEGER");
        // An empty text means the option was not given, and the size already in the options
        // stands.
        if (!screen.empty() && !parseSize(screen, sim.screenWidth, sim.screenHeight))
            return badArgument("sim", "--screen " + screen + ": expected WIDTHxHEIGHT, e.g. 1280x720");
        return runSim(sim);
    }
    // Reached for `play` and for no subcommand alike.
    if (!readSets(playSets, play.sets, bad))
        return badArgument("play", "--set " + bad + ": expected KEY=INTEGER");
    if (!window.empty() && !parseSize(window, play.windowWidth, play.windowHeight))
        return badArgument("play", "--window " + window + ": expected WIDTHxHEIGHT, e.g. 1280x720");
    return runPlay(play);
}

}  // namespace holdout
