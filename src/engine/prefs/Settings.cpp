/*
 * Keeps the player's settings in one Values and saves them when they change. Each setter takes a
 * copy, stores the new value and lets changed() compare the two. endFrame() then writes the whole
 * set if the dirty mark is up, and drops the mark only once the write succeeds. open() must
 * succeed first, because it supplies both the loaded values and the path to write to.
 */
#include "engine/prefs/Settings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/json/JsonFile.h"
#include "engine/prefs/Store.h"

namespace holdout {

namespace fs = std::filesystem;

namespace {
// NaN is caught first because std::clamp would pass it through, and a NaN written as JSON becomes
// null, which parse() refuses. For 0..1, 1.7 gives 1 and NaN gives 0.
float clamped(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }
}  // namespace

void Settings::changed(const Values& before) {
    // The comparison is made after clamping, so asking for volume 1.5 when it is already 1 causes
    // no write. The mark is only ever raised here, so a change undone in the same frame is still
    // written.
    if (!(before == v_)) dirty_ = true;
}

void Settings::setSoundVolume(float v) {
    const Values before = v_;
    v_.soundVolume = clamped(v, 0, 1);
    changed(before);
}

void Settings::setMusicVolume(float v) {
    const Values before = v_;
    v_.musicVolume = clamped(v, 0, 1);
    changed(before);
}

void Settings::setShowFrameTime(bool on) {
    const Values before = v_;
    v_.showFrameTime = on;
    changed(before);
}

void Settings::setVibration(bool on) {
    const Values before = v_;
    v_.vibration = on;
    changed(before);
}

void Settings::setPixelRatioCap(float cap) {
    const Values before = v_;
    v_.pixelRatioCap = clamped(cap, kMinPixelRatioCap, kMaxPixelRatioCap);
    changed(before);
}

bool Settings::hasPixelRatioCap() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

bool Settings::parse(std::string_view text, const std::string& name, Values& out, std::string* error) {
    nlohmann::json j;
    if (!parseJsonText(text, name, j, error)) return false;
    auto fail = [&](const std::string& what) {
        if (error) *error = name + ": " + what;
        return false;
    };
    if (!j.is_object()) return fail("expected a JSON object of settings");
    Values v;
    for (const auto& item : j.items()) {
        // Named, not bound: the browser build's clang 14 cannot capture a structured binding in a lambda.
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        auto number = [&, k = key](float lo, float hi, float* into) {
            if (!value.is_number()) return fail("\"" + k + "\": expected a number");
            const double d = value.get<double>();
            // Checked as a double before narrowing: 1.00000001 is refused, although as a float it
            // would round to 1. Unlike the setters, a file's value is never clamped.
            if (!(d >= lo && d <= hi))
                return fail("\"" + k + "\": " + shortened(value.dump()) + " is outside " +
                            shortened(nlohmann::json(lo).dump()) + ".." +
                            shortened(nlohmann::json(hi).dump()));
            *into = static_cast<float>(d);
            return true;
        };
        auto flag = [&, k = key](bool* into) {
            if (!value.is_boolean()) return fail("\"" + k + "\": expected true or false");
            *into = value.get<bool>();
            return true;
        };
        bool ok = false;
        if (key == "soundVolume")
            ok = number(0, 1, &v.soundVolume);
        else if (key == "musicVolume")
            ok = number(0, 1, &v.musicVolume);
        else if (key == "showFrameTime")
            ok = flag(&v.showFrameTime);
        else if (key == "vibration")
            ok = flag(&v.vibration);
        else if (key == "pixelRatioCap")
            ok = number(kMinPixelRatioCap, kMaxPixelRatioCap, &v.pixelRatioCap);
        else
            return fail("unknown setting \"" + shortened(key) + "\"");
        if (!ok) return false;
    }
    // Reached only when every key has passed, so a refused text leaves the caller's values alone.
    out = v;
    return true;
}

std::string Settings::text(const Values& v) {
    // The ordered type keeps the keys in the order they are set here; plain json would sort them.
    nlohmann::ordered_json j;
    j["soundVolume"] = v.soundVolume;
    j["musicVolume"] = v.musicVolume;
    j["showFrameTime"] = v.showFrameTime;
    j["vibration"] = v.vibration;
    j["pixelRatioCap"] = v.pixelRatioCap;
    return j.dump(1) + "\n";
}

bool Settings::open(const fs::path& file, std::string* error) {
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::string text;
        Values v;
        if (!fs::is_regular_file(file, ec)) {
            if (error) *error = file.string() + ": not a settings file (it is a folder or device)";
            return false;
        }
        if (!readTextFile(file, text, error) || !parse(text, file.string(), v, error)) return false;
        v_ = v;
    }
    file_ = file;
    // With a missing file the mark is cleared too, so only a later change creates it.
    dirty_ = false;
    return true;
}

void Settings::endFrame() {
    if (!dirty_ || file_.empty()) return;
    std::string why;
    if (!writeFileAtomically(file_, text(v_), &why)) {
        writeError_ = file_.string() + ": could not be written (" + why + ")";
        return;  // tried again at the next frame
    }
    writeError_.clear();
    dirty_ = false;
    ++writes_;
}

}  // namespace holdout
