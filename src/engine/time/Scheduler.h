#pragma once
// Delayed calls and timed routines, each tied to an owner (a component, by address).
//
// Delayed calls: each runs once, between frames, in the first frame whose start time is at or past
// its due time; a second schedule does not cancel the first. Calls due in the same frame run in the
// order of their due time, then of scheduling. A call scheduled while calls run waits for a later
// pass unless it is already due (a zero delay runs in the same pass).
//
// Routines: started by name; a routine runs at once up to its first wait, then resumes after the
// frame's delayed calls when its wait is over. Stopping destroys the coroutine frame.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/Routine.h"

namespace holdout {

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    void schedule(const void* owner, std::string name, double dueTime, std::function<void()> fn);
    // Runs every delayed call due at `now`.
    void runDue(double now);

    void start(const void* owner, std::string name, Routine routine, double now);
    void stop(const void* owner, std::string_view name);
    void stopAll(const void* owner);
    // Resumes every routine whose wait is over at `now` (frame waits are over in the next frame).
    void resumeDue(double now, int64_t frame);

    // For the state dump and tests.
    size_t pendingCalls() const { return calls_.size(); }
    size_t runningRoutines() const;
    bool isRunning(const void* owner, std::string_view name) const;
    struct CallInfo {
        const void* owner;
        std::string name;
        double due;
    };
    std::vector<CallInfo> pending() const;

private:
    struct Call {
        const void* owner;
        std::string name;
        double due;
        uint64_t seq;
        std::function<void()> fn;
    };
    struct Running {
        const void* owner;
        std::string name;
        Routine::Handle handle;
        double resumeAt;
        int64_t resumeFrame;  // for frame waits; -1 when waiting for time
        bool alive;
    };

    // Runs the routine to its next wait; returns false when it has ended.
    bool step(Running& r, double now, int64_t frame);
    void sweep();

    std::vector<Call> calls_;
    std::vector<Running> routines_;
    uint64_t nextSeq_ = 0;
    int64_t currentFrame_ = 0;
    int resuming_ = 0;
};

}  // namespace holdout
