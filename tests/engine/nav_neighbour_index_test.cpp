// The crowd's neighbour index (third_party/detour_crowd): the same answers as Detour's proximity
// grid, id for id and in the same order, over crowds that reach the grid's corners: more hits than a
// query keeps, a full pool, negative and border cells, queries reaching past the crowd, and the
// cases in which the index hands the query back to the grid.

#include <DetourNeighbourIndex.h>
#include <DetourProximityGrid.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace holdout {
namespace {

struct Square {
    float minx, miny, maxx, maxy;
};

// Positions from a fixed sequence: the same crowd on every run.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    float next(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    uint32_t state_;
};

struct Case {
    const char* name;
    int agents;
    int poolSize;
    float cellSize;
    float x0, y0, spread;  // agents in [x0, x0 + spread] x [y0, y0 + spread]
    float radius, range;   // each agent's square, and the queries' half width
    int maxIds;
};

std::vector<unsigned short> asked(int n, const unsigned short* ids) { return {ids, ids + n}; }

TEST(NeighbourIndex, AnswersAsTheProximityGrid) {
    const Case cases[] = {
        // A packed crowd: every query finds more than it keeps, so the order of the cells and of the
        // agents within a cell decides which ones it keeps.
        {"packed", 400, 1600, 3, -6, -6, 12, 0.45f, 5.4f, 32},
        {"packed, short list", 400, 1600, 3, -6, -6, 12, 0.45f, 5.4f, 6},
        // Spread out round the origin: negative cells, agents on cell borders (exact multiples).
        {"spread", 300, 1200, 3, -60, -60, 120, 0.45f, 5.4f, 32},
        {"on borders", 64, 256, 1, -4, -4, 8, 0.5f, 1.5f, 32},
        // More items than the pool holds: the last agents are missing from both.
        {"full pool", 300, 500, 3, -6, -6, 12, 0.45f, 5.4f, 32},
        // Agents as wide as several cells.
        {"wide agents", 100, 900, 1, -10, -10, 20, 1.7f, 4, 32},
        // Far from the origin, one agent alone in its cell.
        {"far", 50, 200, 3, 20000, -30000, 500, 0.3f, 5.4f, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dtProximityGrid* grid = dtAllocProximityGrid();
        dtNeighbourIndex* index = dtAllocNeighbourIndex();
        ASSERT_TRUE(grid->init(c.poolSize, c.cellSize));
        ASSERT_TRUE(index->init(c.poolSize, c.cellSize, c.agents));
        Lcg lcg(7);
        std::vector<Square> at;
        for (int frame = 0; frame < 3; ++frame) {
            grid->clear();
            index->clear();
            at.clear();
            for (int i = 0; i < c.agents; ++i) {
                float x = c.x0 + lcg.next(0, c.spread), y = c.y0 + lcg.next(0, c.spread);
                if (std::string(c.name) == "on borders") {
                    x = c.x0 + static_cast<float>(i % 8) + c.radius;
                    y = c.y0 + static_cast<float>(i / 8) + c.radius;
                }
                at.push_back({x - c.radius, y - c.radius, x + c.radius, y + c.radius});
                const Square& s = at.back();
                grid->addItem(static_cast<unsigned short>(i), s.minx, s.miny, s.maxx, s.maxy);
                index->addItem(static_cast<unsigned short>(i), s.minx, s.miny, s.maxx, s.maxy);
            }
            ASSERT_TRUE(index->build());
            // From each agent, and from points beside and beyond the crowd.
            std::vector<std::pair<float, float>> from;
            for (const Square& s : at) from.push_back({(s.minx + s.maxx) / 2, (s.miny + s.maxy) / 2});
            for (int k = 0; k < 50; ++k)
                from.push_back({c.x0 + lcg.next(-2 * c.range, c.spread + 2 * c.range),
                                c.y0 + lcg.next(-2 * c.range, c.spread + 2 * c.range)});
            int truncated = 0;
            for (const auto& [x, y] : from) {
                unsigned short a[64], b[64];
                const int na =
                    grid->queryItems(x - c.range, y - c.range, x + c.range, y + c.range, a, c.maxIds);
                const int nb =
                    index->queryItems(x - c.range, y - c.range, x + c.range, y + c.range, b, c.maxIds);
                ASSERT_EQ(na, nb) << "from " << x << ", " << y << " in frame " << frame;
                ASSERT_EQ(asked(na, a), asked(nb, b)) << "from " << x << ", " << y << " in frame " << frame;
                truncated += na == c.maxIds;
            }
            if (std::string(c.name).starts_with("packed")) {
                EXPECT_GT(truncated, c.agents / 2);
            }
        }
        dtFreeNeighbourIndex(index);
        dtFreeProximityGrid(grid);
    }
}

// Where the grid's own answer comes from shorts that no longer hold the cell, or from a pool its
// indices cannot count, the index declines (-1) and the crowd asks the grid.
TEST(NeighbourIndex, DeclinesWhatItCannotAnswerAsTheGrid) {
    unsigned short ids[32];
    struct Decline {
        const char* name;
        int poolSize;
        float itemX;   // one agent there
        float queryX;  // and a query there
    };
    const Decline declines[] = {
        {"agent past a short's cells", 64, 3.0f * 40000, 0},
        {"query past a short's cells", 64, 0, 3.0f * 40000},
        {"a pool past 0xffff items", 0x10000, 0, 0},
    };
    for (const Decline& d : declines) {
        SCOPED_TRACE(d.name);
        dtNeighbourIndex* index = dtAllocNeighbourIndex();
        ASSERT_TRUE(index->init(d.poolSize, 3, 4));
        index->clear();
        index->addItem(0, d.itemX - 0.5f, -0.5f, d.itemX + 0.5f, 0.5f);
        index->build();
        EXPECT_EQ(index->queryItems(d.queryX - 5, -5, d.queryX + 5, 5, ids, 32), -1);
        dtFreeNeighbourIndex(index);
    }
    // Nothing added: an empty answer, not a declined one.
    dtNeighbourIndex* index = dtAllocNeighbourIndex();
    ASSERT_TRUE(index->init(64, 3, 4));
    index->clear();
    EXPECT_TRUE(index->build());
    EXPECT_EQ(index->queryItems(-5, -5, 5, 5, ids, 32), 0);
    dtFreeNeighbourIndex(index);
}

}  // namespace
}  // namespace holdout
