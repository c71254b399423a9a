#pragma once
// holdout's sound synthesizer, in the manner of the small retro effect generators: each sound is one
// or two layered voices, each a waveform (square, saw, sine, noise) under an attack / sustain / decay
// envelope, with a start frequency that slides by octaves per second, vibrato, a square's duty, a
// one-pole low-pass and high-pass filter, and a repeat that restarts the slide. The format of the
// files in content/sounds/ is in docs/sound-format.md.
//
// Rendering uses no randomness but a noise generator seeded from the voice's place in the file, so
// the same file gives the same samples on every machine and every run.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Clip.h"

namespace holdout {

enum class Wave { Square, Saw, Sine, Noise };

struct SynthVoice {
    Wave wave = Wave::Square;
    float gain = 1;
    float delay = 0;          // seconds of silence before the voice starts
    float attack = 0;         // seconds rising from 0 to full
    float sustain = 0.1f;     // seconds at full
    float decay = 0.2f;       // seconds falling to 0
    float frequency = 440;    // Hz at the start
    float slide = 0;          // octaves per second (negative falls)
    float minFrequency = 20;  // the slide stops here (and at 20 kHz)
    float vibratoDepth = 0;   // fraction of the frequency
    float vibratoRate = 0;    // Hz
    float duty = 0.5f;        // a square's high part of its period, 0..1
    float lowPass = 0;        // cut-off Hz; 0: off
    float highPass = 0;       // cut-off Hz; 0: off
    float repeat = 0;         // seconds after which the slide starts again; 0: never

    float seconds() const { return delay + attack + sustain + decay; }
};

struct SynthSound {
    float gain = 1;
    std::vector<SynthVoice> voices;  // one or two
};

// The samples of `sound`, as long as its longest voice, peak-limited to -1..1.
Clip renderSound(const SynthSound& sound);

// Reads a sound from parsed JSON; false with "NAME: PATH: what is wrong" in `error`.
bool parseSound(const nlohmann::json& doc, const std::string& name, SynthSound& out, std::string* error);
// Reads and renders one file; false with the file and the place of the fault in `error`.
bool loadSoundFile(const std::filesystem::path& file, Clip& out, std::string* error);

// A loop sequenced from notes: each track plays its voice (a synthesizer voice whose frequency the
// note sets) at the steps of its note list ("C4 . E4 . G4 - - ."; "." and "-" rest; each note
// lasts its voice's envelope). Tails past the end wrap to the start, so the loop has no seam. Format in
// docs/sound-format.md.
bool parseMusic(const nlohmann::json& doc, const std::string& name, Clip& out, std::string* error);
bool loadMusicFile(const std::filesystem::path& file, Clip& out, std::string* error);

}  // namespace holdout
