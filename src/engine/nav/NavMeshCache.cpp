#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

namespace holdout {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorker = false;
#else
constexpr bool kWorker = true;
#endif

// Meshes kept built: the city's two at a load, and room for the ones a building or a cleared barrier
// makes. A city's is some 50 kB.
constexpr size_t kKept = 8;

bool sameBoxes(const std::vector<NavBox>& a, const std::vector<NavBox>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const NavBox& x, const NavBox& y) {
        if (x.walkable != y.walkable) return false;
        for (int i = 0; i < 8; ++i)
            if (!x.corners[i].exactlyEquals(y.corners[i])) return false;
        return true;
    });
}

bool sameSettings(const NavBuildSettings& a, const NavBuildSettings& b) {
    return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentRadius == b.agentRadius &&
           a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
           a.agentMaxSlope == b.agentMaxSlope;
}

struct Mesh {
    enum class State { Queued, Building, Done };
    std::vector<NavBox> boxes;
    NavBuildSettings settings;
    State state;
    std::vector<unsigned char> data;  // empty: nothing to walk on
    uint64_t used = 0;                // when last asked for: the least recent goes first
};

std::vector<unsigned char> build(const std::vector<NavBox>& boxes, const NavBuildSettings& settings) {
    int size = 0;
    unsigned char* data = buildNavMeshData(navGeometryOf(boxes), settings, &size);
    std::vector<unsigned char> out;
    if (data) out.assign(data, data + size);
    dtFree(data);
    return out;
}

}  // namespace

struct NavMeshCache::Impl {
    // Kept meshes, the one under way and the one queued. A list: the worker builds from its entry's
    // boxes outside the lock, and nothing else removes an entry under way.
    std::list<Mesh> meshes;
    uint64_t clock = 0;
    int built = 0;
    bool stopping = false;
    std::mutex m;
    std::condition_variable changed;
    std::thread worker;

    std::list<Mesh>::iterator find(const std::vector<NavBox>& boxes, const NavBuildSettings& settings) {
        return std::find_if(meshes.begin(), meshes.end(), [&](const Mesh& k) {
            return sameSettings(k.settings, settings) && sameBoxes(k.boxes, boxes);
        });
    }

    void dropQueued() {
        meshes.remove_if([](const Mesh& k) { return k.state == Mesh::State::Queued; });
    }

    void dropOldest() {
        auto done = [](const Mesh& k) { return k.state == Mesh::State::Done; };
        while (static_cast<size_t>(std::count_if(meshes.begin(), meshes.end(), done)) > kKept) {
            auto oldest = meshes.end();
            for (auto it = meshes.begin(); it != meshes.end(); ++it)
                if (done(*it) && (oldest == meshes.end() || it->used < oldest->used)) oldest = it;
            meshes.erase(oldest);
        }
    }

    void work() {
        std::unique_lock lock(m);
        for (;;) {
            auto queued = meshes.end();
            changed.wait(lock, [&] {
                queued = std::find_if(meshes.begin(), meshes.end(),
                                      [](const Mesh& k) { return k.state == Mesh::State::Queued; });
                return stopping || queued != meshes.end();
            });
            if (stopping) return;
            Mesh& job = *queued;
            job.state = Mesh::State::Building;
            ++built;
            lock.unlock();
            std::vector<unsigned char> data = build(job.boxes, job.settings);
            lock.lock();
            job.data = std::move(data);
            job.state = Mesh::State::Done;
            dropOldest();
            changed.notify_all();
        }
    }
};

NavMeshCache& NavMeshCache::instance() {
    static NavMeshCache cache;
    return cache;
}

NavMeshCache::NavMeshCache() : impl_(std::make_unique<Impl>()) {}

NavMeshCache::~NavMeshCache() {
    {
        std::lock_guard lock(impl_->m);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    if (impl_->worker.joinable()) impl_->worker.join();
}

void NavMeshCache::prepare(const std::vector<NavBox>& boxes, const NavBuildSettings& settings) {
    if (!kWorker) return;
    Impl& c = *impl_;
    std::lock_guard lock(c.m);
    if (auto k = c.find(boxes, settings); k != c.meshes.end()) {
        k->used = ++c.clock;
        return;
    }
    c.dropQueued();
    c.meshes.push_back({boxes, settings, Mesh::State::Queued, {}, ++c.clock});
    if (!c.worker.joinable()) c.worker = std::thread([&c] { c.work(); });
    c.changed.notify_all();
}

unsigned char* NavMeshCache::take(const std::vector<NavBox>& boxes, const NavBuildSettings& settings,
                                  int* size) {
    Impl& c = *impl_;
    std::unique_lock lock(c.m);
    auto k = c.find(boxes, settings);
    if (k != c.meshes.end() && k->state == Mesh::State::Queued) {
        // Not begun: built here rather than waited for behind the worker.
        c.meshes.erase(k);
        k = c.meshes.end();
    }
    if (k != c.meshes.end()) {
        k->used = ++c.clock;  // the newest: the worker's clearing up keeps it
        c.changed.wait(lock, [&] { return k->state == Mesh::State::Done; });
    } else {
        ++c.built;
        lock.unlock();
        std::vector<unsigned char> data = build(boxes, settings);
        lock.lock();
        k = c.meshes.insert(c.meshes.end(), {boxes, settings, Mesh::State::Done, std::move(data), 0});
    }
    k->used = ++c.clock;
    *size = 0;
    unsigned char* copy = nullptr;
    if (!k->data.empty() && (copy = static_cast<unsigned char*>(dtAlloc(k->data.size(), DT_ALLOC_PERM)))) {
        std::copy(k->data.begin(), k->data.end(), copy);
        *size = static_cast<int>(k->data.size());
    }
    c.dropOldest();
    return copy;
}

void NavMeshCache::dropQueued() {
    std::lock_guard lock(impl_->m);
    impl_->dropQueued();
}

int NavMeshCache::built() const {
    std::lock_guard lock(impl_->m);
    return impl_->built;
}

}  // namespace holdout
