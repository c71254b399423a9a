#pragma once
// Timed routines: C++20 coroutines that wait seconds of game time or one frame.
//
//   Routine GunHold::DoFlame() {
//       while (true) {
//           burn();
//           co_await waitSeconds(0.3f);
//       }
//   }
//
// A Routine is only a handle; the Scheduler owns the running coroutine, resumes it when its wait is
// over and destroys it when it ends or is stopped.

#include <exception>
#include <utility>

#include "engine/time/Coroutine.h"

namespace holdout {

struct WaitSeconds {
    double seconds;
};
struct WaitFrame {};

inline WaitSeconds waitSeconds(double s) { return {s}; }
inline WaitFrame nextFrame() { return {}; }

class Routine {
public:
    struct promise_type {
        // What the routine waits for at its current suspension point.
        bool waitsFrame = false;
        double waitSeconds = 0;

        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        co::suspend_always await_transform(WaitSeconds w) {
            waitsFrame = false;
            waitSeconds = w.seconds;
            return {};
        }
        co::suspend_always await_transform(WaitFrame) {
            waitsFrame = true;
            waitSeconds = 0;
            return {};
        }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Gives up ownership of the coroutine (to the Scheduler).
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

}  // namespace holdout
