// The crowd's push-apart pass, run once a frame right after the crowd's own update (NavWorld::frameStep,
// phase 2) and before the objects follow their agents.
//   Reads   the walking agents of the crowd: their positions and radii.
//   Writes  their positions, each moved along its corridor so that it stays on the mesh; agents that
//           were not moved are left untouched. Nothing else of the crowd changes.
//   Leaves  `separation.contacts`: per crowd index, how many others were pressing on the agent (up
//           to 255), read by the next frame's packing (NavWorld::Impl::pack).
// The pairs are gathered and pushed in one fixed order (grid cell, then crowd index), so a run with
// the same scene and input moves the same agents the same way.

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/NavWorldImpl.h"

namespace holdout {

// The crowd's own pass pushes each agent by the average of its overlaps with at most six neighbours,
// so a queue that those behind keep walking into stays squeezed. Here every overlapping pair is
// pushed apart in full, a few rounds over, and the agents stay on the mesh.
void NavWorld::Impl::separate() {
    constexpr int kRounds = 6;
    auto& items = separation.items;
    items.clear();
    separation.contacts.clear();
    // Room for every agent, and for a packed crowd's pairs (some three per agent), made once.
    items.reserve(static_cast<size_t>(crowd->getAgentCount()));
    separation.pairs.reserve(4 * static_cast<size_t>(crowd->getAgentCount()));
    float cell = 0;
    for (int i = 0, n = crowd->getAgentCount(); i < n; ++i) {
        const dtCrowdAgent* ag = crowd->getAgent(i);
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        items.push_back({0, i, ag->npos[0], ag->npos[2], ag->params.radius});
        cell = std::max(cell, 2 * ag->params.radius);
    }
    if (items.size() < 2 || cell <= 0) return;
    auto cellOf = [cell](float v) { return static_cast<int32_t>(std::floor(v / cell)); };
    // Flipping the sign bit keeps the order of negative cells.
    auto keyOf = [](int32_t x, int32_t z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x) ^ 0x80000000u) << 32) |
               (static_cast<uint32_t>(z) ^ 0x80000000u);
    };
    for (auto& it : items) it.key = keyOf(cellOf(it.x), cellOf(it.z));
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    auto first = [&](uint64_t key) {
        return std::lower_bound(items.begin(), items.end(), key,
                                [](const Item& it, uint64_t k) { return it.key < k; });
    };
    // The pairs that touch or nearly do, found once; the rounds go over them only.
    auto& pairs = separation.pairs;
    pairs.clear();
    for (size_t ai = 0; ai < items.size(); ++ai) {
        const Item& a = items[ai];
        const int32_t cx = cellOf(a.x), cz = cellOf(a.z);
        // Cells sort by column, then row: the three rows of a column are one run.
        for (int32_t x = cx - 1; x <= cx + 1; ++x) {
            const uint64_t last = keyOf(x, cz + 1);
            for (auto b = first(keyOf(x, cz - 1)); b != items.end() && b->key <= last; ++b) {
                if (b->index <= a.index) continue;
                const float dx = a.x - b->x, dz = a.z - b->z, reach = (a.radius + b->radius) * 1.25f;
                if (dx * dx + dz * dz < reach * reach)
                    pairs.push_back({static_cast<uint32_t>(ai), static_cast<uint32_t>(b - items.begin())});
            }
        }
    }
    auto& contacts = separation.contacts;
    contacts.assign(static_cast<size_t>(crowd->getAgentCount()), 0);
    for (const auto& [ia, ib] : pairs)
        for (uint32_t i : {ia, ib}) {
            uint8_t& c = contacts[static_cast<size_t>(items[i].index)];
            if (c < 255) ++c;
        }
    bool movedAny = false;
    for (int round = 0; round < kRounds; ++round) {
        bool moved = false;
        for (const auto& [ia, ib] : pairs) {
            Item& a = items[ia];
            Item& b = items[ib];
            float dx = a.x - b.x, dz = a.z - b.z;
            const float reach = a.radius + b.radius;
            const float d2 = dx * dx + dz * dz;
            if (d2 >= reach * reach) continue;
            float d = std::sqrt(d2);
            if (d < 1e-4f) {
                // Exactly on top of each other: apart along a direction the pair decides.
                dx = (a.index & 1) ? 1.0f : -1.0f;
                dz = 0;
                d = 1;
            }
            const float push = (reach - d) * 0.5f / d;
            // Applied at once: later pairs see it, so a packed crowd settles in few rounds.
            a.x += dx * push;
            a.z += dz * push;
            b.x -= dx * push;
            b.z -= dz * push;
            moved = true;
        }
        if (!moved) break;
        movedAny = true;
    }
    if (!movedAny) return;
    for (const auto& it : items) {
        dtCrowdAgent* ag = crowd->getEditableAgent(it.index);
        if (ag->npos[0] == it.x && ag->npos[2] == it.z) continue;
        const float to[3] = {it.x, ag->npos[1], it.z};
        ag->corridor.movePosition(to, query, &filter);
        dtVcopy(ag->npos, ag->corridor.getPos());
    }
}

}  // namespace holdout
