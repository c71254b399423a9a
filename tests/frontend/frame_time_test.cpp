// The frame-time summary `holdout play` prints at its end.
#ifdef HOLDOUT_HAVE_FRONTEND

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/FrontEnd.h"

namespace holdout::frontend {
namespace {

std::vector<float> millis(std::initializer_list<float> ms) {
    std::vector<float> s;
    for (float m : ms) s.push_back(m / 1000.0f);
    return s;
}

TEST(FrontendFrameTimes, SummaryGivesMedianNinetyNinthPercentileAndWorstByNearestRank) {
    std::vector<float> hundred;  // 1 ms .. 100 ms, shuffled by a stride
    for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<float>((i * 37) % 100 + 1) / 1000.0f);
    std::vector<float> steadyWithOneHitch(199, 16.7f / 1000.0f);
    steadyWithOneHitch.insert(steadyWithOneHitch.begin() + 50, 0.25f);
    struct Case {
        const char* what;
        std::vector<float> frames;
        std::string expected;
    };
    const Case cases[] = {
        {"none", {}, "frames: 0"},
        {"one", millis({5}), "frames: 1, median 5.0 ms, 99th percentile 5.0 ms, worst 5.0 ms"},
        {"1 to 100 ms in any order", hundred,
         "frames: 100, median 50.0 ms, 99th percentile 99.0 ms, worst 100.0 ms"},
        // One frame in 200 is within the best 99 %: the percentile shows the steady frames.
        {"a hitch among steady frames", steadyWithOneHitch,
         "frames: 200, median 16.7 ms, 99th percentile 16.7 ms, worst 250.0 ms"},
        {"even count", millis({4, 1, 3, 2}),
         "frames: 4, median 2.0 ms, 99th percentile 4.0 ms, worst 4.0 ms"},
        // Past the histogram's last bin (10 s): still counted, and the worst still exact.
        {"a stall of 12 s", millis({5, 12000, 6}),
         "frames: 3, median 6.0 ms, 99th percentile 12000.0 ms, worst 12000.0 ms"},
    };
    for (const auto& c : cases) {
        FrameTimes times;
        for (float f : c.frames) times.add(f);
        EXPECT_EQ(frameTimeSummary(times), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace holdout::frontend

#endif
