#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten/emscripten.h>
// No threads: the page's own worker (navworker.js, src/web/navworker.cpp) builds ahead instead, and a
// mesh it has not sent back when it is taken is built on the spot.
#define HOLDOUT_NAV_PAGE_WORKER 1
#else
#define HOLDOUT_NAV_PAGE_WORKER 0
#endif

namespace holdout {

namespace {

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
    uint64_t ticket = 0;              // the page worker's job, while it builds it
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
    int built = 0, builtAway = 0;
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

#if HOLDOUT_NAV_PAGE_WORKER
    worker_handle page = 0;
    uint64_t tickets = 0, away = 0;  // the job with the worker, if any

    void send(const std::vector<NavBox>& boxes, const NavBuildSettings& settings) {
        if (!page) page = emscripten_create_worker("navworker.js");
        away = ++tickets;
        std::vector<unsigned char> job = encodeNavBuild(boxes, settings);
        emscripten_call_worker(page, "holdout_build_nav", reinterpret_cast<char*>(job.data()),
                               static_cast<int>(job.size()), &Impl::answered, this);
    }

    // The worker is made at the first mesh taken, and given that mesh to build at once. No one waits
    // for that answer: the browser runs new code slowly until it has run it for a while, and the
    // build ahead that a game asks for some seconds later then finds the worker at full speed.
    void wake(const std::vector<NavBox>& boxes, const NavBuildSettings& settings) {
        if (!page) send(boxes, settings);
    }

    // One job at a time goes to the worker, as one at a time is begun by the thread elsewhere: a
    // later one for other boxes takes the place of one not sent.
    void sendNext() {
        if (away) return;
        auto queued = std::find_if(meshes.begin(), meshes.end(),
                                   [](const Mesh& k) { return k.state == Mesh::State::Queued; });
        if (queued == meshes.end()) return;
        queued->state = Mesh::State::Building;
        ++built;
        send(queued->boxes, queued->settings);
        queued->ticket = away;
    }

    // Between frames, on the page's thread: the mesh the worker built, unless it was built here
    // meanwhile (taken before the answer came) or let go.
    static void answered(char* data, int size, void* self) {
        Impl& c = *static_cast<Impl*>(self);
        auto k = std::find_if(c.meshes.begin(), c.meshes.end(), [&](const Mesh& m) {
            return m.state == Mesh::State::Building && m.ticket == c.away;
        });
        ++c.builtAway;
        if (k != c.meshes.end()) {
            k->data.assign(data, data + std::max(size, 0));
            k->state = Mesh::State::Done;
            c.dropOldest();
        }
        c.away = 0;
        c.sendNext();
    }
#endif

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
            ++builtAway;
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
    Impl& c = *impl_;
    std::lock_guard lock(c.m);
    if (auto k = c.find(boxes, settings); k != c.meshes.end()) {
        k->used = ++c.clock;
        return;
    }
    c.dropQueued();
    c.meshes.push_back({boxes, settings, Mesh::State::Queued, {}, ++c.clock});
#if HOLDOUT_NAV_PAGE_WORKER
    c.sendNext();
#else
    if (!c.worker.joinable()) c.worker = std::thread([&c] { c.work(); });
    c.changed.notify_all();
#endif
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
#if HOLDOUT_NAV_PAGE_WORKER
    c.wake(boxes, settings);
    // The page cannot wait for its worker: the same build, here (its answer finds it done).
    if (k != c.meshes.end() && k->state == Mesh::State::Building) {
        ++c.built;
        k->data = build(k->boxes, k->settings);
        k->state = Mesh::State::Done;
    }
#endif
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

int NavMeshCache::builtAway() const {
    std::lock_guard lock(impl_->m);
    return impl_->builtAway;
}

}  // namespace holdout
