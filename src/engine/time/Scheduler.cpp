#include "engine/time/Scheduler.h"

#include <algorithm>

namespace holdout {

Scheduler::~Scheduler() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
}

void Scheduler::schedule(const void* owner, std::string name, double dueTime, std::function<void()> fn) {
    calls_.push_back({owner, std::move(name), dueTime, nextSeq_++, std::move(fn)});
}

void Scheduler::runDue(double now) {
    // Repeat until nothing is due, so that a zero-delay call made by a call runs in this pass.
    while (true) {
        auto best = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it) {
            if (it->due > now) continue;
            if (best == calls_.end() || it->due < best->due || (it->due == best->due && it->seq < best->seq))
                best = it;
        }
        if (best == calls_.end()) return;
        auto fn = std::move(best->fn);
        calls_.erase(best);
        fn();
    }
}

bool Scheduler::step(Running& r, double now, int64_t frame) {
    r.handle.resume();
    if (r.handle.done()) return false;
    auto& p = r.handle.promise();
    if (p.waitsFrame) {
        r.resumeFrame = frame + 1;
        r.resumeAt = now;
    } else {
        r.resumeFrame = -1;
        r.resumeAt = now + p.waitSeconds;
    }
    return true;
}

void Scheduler::start(const void* owner, std::string name, Routine routine, double now) {
    Routine::Handle h = routine.release();
    if (!h) return;
    routines_.push_back({owner, std::move(name), h, now, -1, true});
    // Run to the first wait now. The vector may grow while it runs (a routine starting another),
    // so the entry is found again by handle afterwards.
    Running copy = routines_.back();
    ++resuming_;
    bool more = step(copy, now, currentFrame_);
    --resuming_;
    for (auto& r : routines_) {
        if (r.handle != h) continue;
        if (!more) {
            r.alive = false;
        } else if (r.alive) {
            r.resumeAt = copy.resumeAt;
            r.resumeFrame = copy.resumeFrame;
        }
        break;
    }
    sweep();
}

void Scheduler::stop(const void* owner, std::string_view name) {
    for (auto& r : routines_)
        if (r.alive && r.owner == owner && r.name == name) r.alive = false;
    sweep();
}

void Scheduler::stopAll(const void* owner) {
    for (auto& r : routines_)
        if (r.owner == owner) r.alive = false;
    sweep();
}

// Destroys ended routines, unless one is running now (it may be the one that ended).
void Scheduler::sweep() {
    if (resuming_) return;
    std::erase_if(routines_, [](Running& r) {
        if (r.alive) return false;
        r.handle.destroy();
        return true;
    });
}

void Scheduler::resumeDue(double now, int64_t frame) {
    currentFrame_ = frame;
    ++resuming_;
    // Only routines that were running when this pass began; new ones have already run to their wait.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!routines_[i].alive) continue;
        bool due =
            routines_[i].resumeFrame >= 0 ? frame >= routines_[i].resumeFrame : now >= routines_[i].resumeAt;
        if (!due) continue;
        Running copy = routines_[i];
        bool more = step(copy, now, frame);
        Running& r = routines_[i];  // re-fetch: the vector may have grown
        if (!r.alive) continue;     // stopped itself while running
        if (!more) {
            r.alive = false;
        } else {
            r.resumeAt = copy.resumeAt;
            r.resumeFrame = copy.resumeFrame;
        }
    }
    --resuming_;
    sweep();
}

size_t Scheduler::runningRoutines() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return r.alive; }));
}

bool Scheduler::isRunning(const void* owner, std::string_view name) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](auto& r) { return r.alive && r.owner == owner && r.name == name; });
}

std::vector<Scheduler::CallInfo> Scheduler::pending() const {
    std::vector<CallInfo> out;
    for (auto& c : calls_) out.push_back({c.owner, c.name, c.due});
    return out;
}

}  // namespace holdout
