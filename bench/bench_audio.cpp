// The mixer's cost per frame: 32 voices (pitched, positional, some looping) mixed for one 1/60 s
// frame of 735 stereo samples, as a headless run with --audio does; and the same frame moved on
// without mixing, as a run with a device does. A frame at 60 Hz has 16.7 ms: 5 % of it is 0.83 ms.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

namespace holdout {
namespace {

Mixer full() {
    Mixer m(32);
    SynthVoice v{.wave = Wave::Saw, .sustain = 2, .decay = 1, .frequency = 220, .lowPass = 2000};
    m.addClip("c", renderSound(SynthSound{1, {v}}));
    for (int i = 0; i < 32; ++i)
        m.play("c", {.pitch = 0.8f + 0.02f * float(i),
                     .positional = true,
                     .position = Vec3(float(i % 8), 0, float(i / 8)),
                     .loop = true});
    m.setListener({0, 10, -8}, {1, 0, 0}, {0, 0, 0});
    return m;
}

void BM_MixOneFrame32Voices(benchmark::State& state) {
    Mixer m = full();
    std::vector<float> out(2 * 735);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        m.mix(out.data(), 735);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixOneFrame32Voices)->Unit(benchmark::kMicrosecond);

void BM_AdvanceOneFrame32Voices(benchmark::State& state) {
    Mixer m = full();
    for (auto _ : state) {
        m.setListener({0, 10, -8}, {1, 0, 0}, {0, 0, 0});
        m.advance(1.0 / 60);
    }
}
BENCHMARK(BM_AdvanceOneFrame32Voices)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace holdout

BENCHMARK_MAIN();
