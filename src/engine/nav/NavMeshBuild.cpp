/*
 * Turns world-space boxes into Detour navigation mesh data and packs such a build into bytes and
 * back. Each box becomes twelve outward-facing triangles in a NavGeometry, and an obstacle also
 * leaves a convex footprint on the xz plane. The build then runs Recast's stages in a fixed order:
 * rasterize, filter, cut out footprints, erode, make regions, contours and polygons, and hand the
 * result to Detour. Each stage reads what the one before it left, and a failing stage ends the
 * build with null. The byte form holds just the settings and boxes, so the receiver repeats the
 * triangle step itself.
 */
#include "engine/nav/NavMeshBuild.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/math/Vec3.h"

namespace holdout {

namespace {

// Corner i of a box has its x, y, z at the high side where bits 0, 1, 2 of i are set.
constexpr int kBoxFaces[6][4] = {
    {0, 2, 6, 4}, {1, 3, 7, 5},  // -x, +x
    {0, 1, 5, 4}, {2, 3, 7, 6},  // -y, +y
    {0, 1, 3, 2}, {4, 5, 7, 6},  // -z, +z
};

// Convex hull of points on the xz plane (monotone chain), counter-clockwise.
std::vector<Vec2> hull2d(std::vector<Vec2> pts) {
    // The chain needs its points from left to right, with ties in x settled by z (held in Vec2's
    // y); equal points end up side by side, where the turn test drops them.
    std::sort(pts.begin(), pts.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Twice the signed area of the triangle o, a, b: positive for a left turn, zero for points in
    // line or repeated. Popping on zero as well leaves only true corners in the hull.
    auto turn = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Each pass pushes a point at most once, so twice the input is room enough.
    std::vector<Vec2> h(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // The way back along the other side. t keeps the pops from eating into the finished first
    // chain, whose last point is the start of this one.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && turn(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    // The second pass ends on the first point again, so the last entry is dropped. An upright box
    // gives 8 points in 4 equal pairs: k ends at 5 and 4 corners stay.
    h.resize(k > 0 ? k - 1 : 0);
    return h;
}

// Recast's objects come from its own allocator and must go back through the matching rcFree call,
// not delete; these deleters let unique_ptr do that on every early return of the build.
struct HeightfieldDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyDel {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

}  // namespace

// Looks at the flags alone: ground too steep to walk on still counts here and is sorted out in the
// build.
bool NavGeometry::hasGround() const {
    return std::find(walkable.begin(), walkable.end(), true) != walkable.end();
}

void NavGeometry::addBox(const NavBox& box) {
    const Vec3* c = box.corners;
    // Taken before the corners go in, so the face indices 0 to 7 land on this box's own vertices:
    // the third box starts at 16.
    const int base = static_cast<int>(verts.size() / 3);
    Vec3 mid;
    for (int i = 0; i < 8; ++i) {
        verts.insert(verts.end(), {c[i].x, c[i].y, c[i].z});
        mid = mid + c[i] * 0.125f;
    }
    for (const auto& f : kBoxFaces) {
        // Wind each face so that Recast sees its normal pointing out of the box (a mirrored scale
        // would otherwise turn the top face into a ceiling).
        Vec3 a = c[f[0]], b = c[f[1]], d = c[f[2]];
        Vec3 n = cross(b - a, d - a);
        Vec3 faceMid = (a + d) * 0.5f;
        // The vector from the box's centre to the face's points outwards, so a negative dot
        // product means the normal points in. Swapping the second and fourth corners reverses the
        // winding but keeps the same diagonal.
        bool flip = dot(n, faceMid - mid) < 0;
        int q[4] = {f[0], f[1], f[2], f[3]};
        if (flip) std::swap(q[1], q[3]);
        for (int t : {q[0], q[1], q[2], q[0], q[2], q[3]}) tris.push_back(base + t);
        // One flag for each of the face's two triangles: walkable must stay as long as tris is
        // divided by 3.
        walkable.push_back(box.walkable);
        walkable.push_back(box.walkable);
    }
    if (box.walkable) return;
    std::vector<Vec2> pts;
    Footprint fp;
    fp.ymin = c[0].y;
    fp.ymax = c[0].y;
    for (int i = 0; i < 8; ++i) {
        pts.push_back({c[i].x, c[i].z});
        fp.ymin = std::min(fp.ymin, c[i].y);
        fp.ymax = std::max(fp.ymax, c[i].y);
    }
    for (const Vec2& p : hull2d(pts)) fp.verts.insert(fp.verts.end(), {p.x, 0.0f, p.y});
    // Three corners of three floats are the least that encloses an area. A box flattened to a line
    // or a point seen from above leaves 2 corners, 6 floats, and cuts nothing out.
    if (fp.verts.size() >= 9) obstacles.push_back(std::move(fp));
}

NavGeometry navGeometryOf(const std::vector<NavBox>& boxes) {
    NavGeometry g;
    for (const NavBox& b : boxes) g.addBox(b);
    return g;
}

// The same sum as in buildNavMeshData, over the corners of ground and obstacles alike, so a check
// made beforehand agrees with the build. Ground of 100 by 50 m with 0.5 m cells gives 201 * 101 =
// 20301 columns.
float navGridColumns(const std::vector<NavBox>& boxes, float cellSize) {
    if (boxes.empty()) return 0;
    Vec3 lo = boxes[0].corners[0], hi = lo;
    for (const NavBox& b : boxes)
        for (const Vec3& c : b.corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        }
    return ((hi.x - lo.x) / cellSize + 1) * ((hi.z - lo.z) / cellSize + 1);
}

unsigned char* buildNavMeshData(const NavGeometry& g, const NavBuildSettings& s, int* dataSize) {
    *dataSize = 0;
    // Also keeps an empty vertex list away from rcCalcBounds, which reads the first vertex
    // unasked.
    if (!g.hasGround()) return nullptr;
    rcContext ctx(false);

    const int nv = static_cast<int>(g.verts.size() / 3);
    const int nt = static_cast<int>(g.tris.size() / 3);
    float bmin[3], bmax[3];
    rcCalcBounds(g.verts.data(), nv, bmin, bmax);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Sizes in whole cells, rounded to the strict side: height and radius up, climb down. With
    // cells of 0.25 m both ways, a height of 1.9 becomes 8 cells, a climb of 0.4 becomes 1 and a
    // radius of 0.6 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region limits are counted in cells, so 4 and 20 square metres are divided by a cell's area:
    // 64 and 320 cells at a cell size of 0.25.
    cfg.minRegionArea = static_cast<int>(4.0f / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = 6;
    // Recast takes a sample distance of 0 or at least 0.9. Cells of 0.2 m sample every 1.2 m;
    // cells of 0.1 m would give 0.6, so sampling is switched off.
    cfg.detailSampleDist = cfg.cs * 6 < 0.9f ? 0 : cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    cfg.bmax[1] += s.agentHeight;  // room above the highest top for the clearance test
    // A cell size far too fine for the ground (millimetres over a city) would need more memory than
    // there is for the grid. The loader refuses such a scene, but ground switched on later may still
    // outgrow it: such a mesh is not built. Reckoned in floats, before any int overflows.
    const float columns =
        ((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs + 1) * ((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs + 1);
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // turned away too.
    if (!(columns <= kMaxNavGridColumns)) return nullptr;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return nullptr;

    // 1. Rasterize: ground faces gentle enough to walk on are walkable, everything else is solid.
    const float walkableY = std::cos(cfg.walkableSlopeAngle * kDegToRad);
    std::vector<unsigned char> areas(nt, RC_NULL_AREA);
    for (int t = 0; t < nt; ++t) {
        if (!g.walkable[t]) continue;
        const float* a = &g.verts[g.tris[t * 3] * 3];
        const float* b = &g.verts[g.tris[t * 3 + 1] * 3];
        const float* c = &g.verts[g.tris[t * 3 + 2] * 3];
        Vec3 n =
            cross(Vec3{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, Vec3{c[0] - a[0], c[1] - a[1], c[2] - a[2]});
        // The y of a unit normal is the cosine of the slope: with a limit of 45 degrees (0.707) a
        // 30 degree ramp passes at 0.866. Side faces have 0, undersides are negative, and a
        // triangle without area normalizes to zero, so they stay solid.
        if (n.normalized().y > walkableY) areas[t] = RC_WALKABLE_AREA;
    }
    std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nv, g.tris.data(), areas.data(), nt, *hf,
                              cfg.walkableClimb))
        return nullptr;

    // 2. Drop what an agent cannot stand on: ledges and spans without head room.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    // 3. Cut the obstacles' footprints out, then keep agents a radius away from every edge.
    std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return nullptr;
    hf.reset();
    // Has to come after the filters, which can make a low obstacle's top walkable from the ground
    // beside it. The range reaches one climb below the box to catch the ground it stands on, and
    // one cell above it, as span tops are rounded up.
    for (const auto& fp : g.obstacles)
        rcMarkConvexPolyArea(&ctx, fp.verts.data(), static_cast<int>(fp.verts.size() / 3),
                             fp.ymin - s.agentMaxClimb, fp.ymax + cfg.ch, RC_NULL_AREA, *chf);
    // Erosion follows the cutting so that the agent's radius is kept from obstacles as well as
    // from the outer edges.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;

    // 4. Regions, contours, polygons, and the detail mesh that gives heights.
    if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;
    std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return nullptr;
    std::unique_ptr<rcPolyMesh, PolyDel> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
    std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return nullptr;
    // Detour indexes vertices with 16 bits, so a mesh with too many is given up.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return nullptr;

    // 5. Detour data: every walkable polygon may be walked by every agent.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike their namesakes in cfg, which count cells.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, dataSize)) return nullptr;
    return data;
}

namespace {

// A box takes 8 * 3 * 4 + 1 = 97 bytes, so the floats of later boxes are not aligned; put and take
// therefore copy bytes instead of casting pointers.
constexpr size_t kSettingsFloats = 6, kBoxBytes = 8 * 3 * sizeof(float) + 1;

void put(std::vector<unsigned char>& out, float v) {
    unsigned char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.insert(out.end(), b, b + sizeof v);
}

float take(const unsigned char*& p) {
    float v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

}  // namespace

// Floats go out bit for bit in the machine's own byte order, and the order of the settings must
// match decodeNavBuild.
std::vector<unsigned char> encodeNavBuild(const std::vector<NavBox>& boxes, const NavBuildSettings& s) {
    std::vector<unsigned char> out;
    out.reserve(kSettingsFloats * sizeof(float) + boxes.size() * kBoxBytes);
    for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope})
        put(out, v);
    for (const NavBox& b : boxes) {
        for (const Vec3& c : b.corners)
            for (float v : {c.x, c.y, c.z}) put(out, v);
        out.push_back(b.walkable ? 1 : 0);
    }
    return out;
}

bool decodeNavBuild(const unsigned char* data, size_t size, std::vector<NavBox>* boxes, NavBuildSettings* s) {
    const size_t head = kSettingsFloats * sizeof(float);
    // No box count is stored; it follows from the size. 218 bytes are 24 of settings and two boxes
    // of 97, while a remainder is refused before either output is touched.
    if (size < head || (size - head) % kBoxBytes != 0) return false;
    const unsigned char* p = data;
    s->cellSize = take(p);
    s->cellHeight = take(p);
    s->agentRadius = take(p);
    s->agentHeight = take(p);
    s->agentMaxClimb = take(p);
    s->agentMaxSlope = take(p);
    boxes->resize((size - head) / kBoxBytes);
    for (NavBox& b : *boxes) {
        for (Vec3& c : b.corners) {
            c.x = take(p);
            c.y = take(p);
            c.z = take(p);
        }
        b.walkable = *p++ != 0;
    }
    return true;
}

}  // namespace holdout
