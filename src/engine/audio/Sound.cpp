/*
 * Loads folders of JSON sounds into the mixer, turns frame times into whole sample counts, and
 * writes stereo samples as a WAV file. While not capturing, frame() only advances the voices;
 * while capturing, it mixes them onto the end of captured_ and limits that new stretch.
 */
#include "engine/audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/audio/Synth.h"

namespace holdout {

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> jsonFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the clips the same indices on each run.
    std::sort(files.begin(), files.end());
    return files;
}
}  // namespace

bool Sound::loadClips(const fs::path& folder, std::string* error) {
    for (const fs::path& file : jsonFiles(folder)) {
        Clip clip;
        if (!loadSoundFile(file, clip, error)) return false;
        mixer_.addClip(file.stem().string(), std::move(clip));
    }
    return true;
}

bool Sound::loadMusic(const fs::path& folder, std::string* error) {
    for (const fs::path& file : jsonFiles(folder)) {
        Clip clip;
        if (!loadMusicFile(file, clip, error)) return false;
        mixer_.addClip("music/" + file.stem().string(), std::move(clip));
    }
    return true;
}

void Sound::frame(float dt) {
    elapsed_ += dt;
    // The running total is rounded, not each dt, so errors don't pile up: at 1/64 s a frame is
    // 689.0625 samples, giving 689 with a 690 once in sixteen.
    std::int64_t target = std::llround(elapsed_ * kSampleRate);
    int samples = int(std::max<std::int64_t>(0, target - samplesDone_));
    samplesDone_ += samples;
    if (!capturing_) {
        mixer_.advance(double(samples) / kSampleRate);
        return;
    }
    size_t at = captured_.size();
    // mix() adds to what is there, so the new stretch starts at zero.
    captured_.resize(at + 2 * size_t(samples), 0.0f);
    mixer_.mix(captured_.data() + at, samples);
    limiter_.process(captured_.data() + at, samples);
}

namespace {
void put(std::ofstream& out, std::uint32_t v, int bytes) {
    // Low byte first, as WAV requires, whatever the machine's own order.
    for (int i = 0; i < bytes; ++i) out.put(char((v >> (8 * i)) & 0xff));
}
}  // namespace

bool writeWav(const fs::path& file, const std::vector<float>& stereo, std::string* error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::uint32_t bytes = std::uint32_t(stereo.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 of header less 8 is 36.
    put(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 2, 2);
    put(out, kSampleRate, 4);
    put(out, kSampleRate * 4, 4);
    put(out, 4, 2);
    put(out, 16, 2);
    out.write("data", 4);
    put(out, bytes, 4);
    for (float s : stereo)
        put(out, std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))), 2);
    // Flushed before the check, so errors in writing buffered bytes show too.
    out.flush();
    if (!out) {
        if (error) *error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace holdout
