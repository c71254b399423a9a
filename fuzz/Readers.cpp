/*
 * Drives four parsers with raw bytes and aborts the process when one breaks its contract. A
 * refused input must come with a non-empty error, under 1000 characters in three of the four; an
 * accepted scene or input script must hold finite numbers. Results are otherwise dropped, and only
 * the scene reader goes on to run what it loaded.
 */
#include "fuzz/Readers.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/Game.h"
#include "app/InputScript.h"
#include "engine/anim/AnimatorController.h"
#include "engine/prefs/Store.h"
#include "engine/scene/Scene.h"

namespace holdout::fuzz {

namespace {

// A broken promise of a reader that did not crash by itself: stop here, so the fuzzer keeps the input.
void require(bool promise) {
    // Abort rather than assert, which a build with NDEBUG would compile out.
    if (!promise) std::abort();
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void readSave(std::string_view bytes) {
    std::map<std::string, int32_t, std::less<>> values;
    std::string error;
    if (!FileStore::parse(bytes, "save.json", values, &error)) require(!error.empty() && error.size() < 1000);
}

void readScene(std::string_view bytes) {
    // The loader reads files; each process has its own.
    static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                              ("holdout_fuzz_scene_" + std::to_string(::getpid()) + ".json");
    {
        // The inner block closes the stream, so the bytes are on disk before openSession reads
        // them; trunc keeps the tail of a longer earlier input out of this one.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    SessionOptions options;
    options.scene = file.string();
    std::string error;
    auto session = openSession(options, &error);
    if (!session) {
        require(!error.empty());
        return;
    }
    // What the loader lets through makes a finite world.
    for (const auto& o : session->scene().objects())
        require(finite(o->position()) && finite(o->lossyScale()));
    // Three frames, 0.15 s of game time; positions and scales are checked before them, not after.
    for (int f = 0; f < 3; ++f) session->runtime().frame(0.05f);
}

void readController(std::string_view bytes) {
    std::string error;
    if (!AnimatorController::parse(bytes, error)) require(!error.empty() && error.size() < 1000);
}

void readInputScript(std::string_view bytes) {
    InputScript script;
    std::string error;
    if (!InputScript::parse(bytes, "input.txt", script, &error)) {
        require(!error.empty() && error.size() < 1000);
        return;
    }
    for (const InputEvent& e : script.events)
        require(std::isfinite(e.time) && std::isfinite(e.position.x) && std::isfinite(e.position.y));
}

}  // namespace holdout::fuzz
