#pragma once
// A routine: a resumable procedure on the main loop whose steps are separated by waits.
//
//   Routine Blink(Renderer* r) {
//       for (int i = 0; i < 3; ++i) { r->SetVisible(false); co_await WaitSeconds{0.1}; ... }
//   }
//   RoutineHandle h = StartRoutine(*this, Blink(renderer));
//
// A routine does nothing until it is started (StartRoutine); it then runs at once up to its first
// wait. Inside one, `co_await` takes only: WaitFrame, WaitEndOfFrame, WaitSeconds, WaitUntil (see
// Wait.h), another Routine (started nested: it begins at once, and the caller goes on right after
// it ends, in the same stage; at once when it ended without waiting), or a RoutineHandle (waits
// until that routine is done; see RoutineRunner.h for when the waiter resumes).
// Parameters are copied into the routine's frame: pass pointers or values, never references to
// temporaries, and do not make routines of lambdas with captures that die before the routine.
// Mind the GCC 12 trap described in Wait.h: no braced struct or destructor-owning lambda capture
// as a temporary inside a co_await expression (`co_await Child(Params{...})` included).
#include <coroutine>
#include <cstdint>
#include <functional>

#include "engine/routine/RoutineFramePool.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/Wait.h"

namespace engine {

class Routine;
class RoutineRunner;

namespace detail {

struct RoutinePromise;
using RoutineFrame = std::coroutine_handle<RoutinePromise>;

// The awaiters behind each wait; they tell the routine's runner what the routine waits for.
struct FrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineFrame frame) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineFrame frame) const noexcept;
    void await_resume() const noexcept {}
};
struct SecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineFrame frame) const noexcept;
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> condition;  // kept here, in the waiting frame, while the runner asks it
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(RoutineFrame frame) const noexcept;
    void await_resume() const noexcept {}
};
struct HandleAwaiter {
    RoutineHandle handle;
    bool await_ready() const { return handle.IsDone(); }
    bool await_suspend(RoutineFrame frame) const noexcept;
    void await_resume() const noexcept {}
};
// Owns the nested routine's frame for as long as the caller waits on it.
struct NestedAwaiter {
    explicit NestedAwaiter(RoutineFrame child) : child(child) {}
    NestedAwaiter(NestedAwaiter&& other) noexcept : child(other.child) { other.child = {}; }
    NestedAwaiter(const NestedAwaiter&) = delete;
    NestedAwaiter& operator=(const NestedAwaiter&) = delete;
    ~NestedAwaiter();
    bool await_ready() const noexcept;
    bool await_suspend(RoutineFrame caller);
    void await_resume() const noexcept {}
    RoutineFrame child;
};
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineFrame frame) const noexcept;
    void await_resume() const noexcept {}
};

struct RoutinePromise {
    RoutineRunner* runner = nullptr;  // set when started (or, for a nested one, by its caller)
    uint32_t slot = 0;                // the runner's slot of the outermost routine
    RoutineFrame continuation;        // the caller to go on with, once a nested routine ends

    // Frames come from a pool of reused blocks (see RoutineFramePool.h).
    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeRoutineFrame(frame, size); }

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept;  // logged as an error; the whole routine stops

    FrameAwaiter await_transform(WaitFrame) const noexcept { return {}; }
    EndOfFrameAwaiter await_transform(WaitEndOfFrame) const noexcept { return {}; }
    SecondsAwaiter await_transform(WaitSeconds wait) const noexcept { return {wait.seconds}; }
    UntilAwaiter await_transform(WaitUntil wait) const noexcept { return {std::move(wait.condition)}; }
    HandleAwaiter await_transform(RoutineHandle handle) const noexcept { return {std::move(handle)}; }
    NestedAwaiter await_transform(Routine&& routine) const noexcept;
};

}  // namespace detail

// The return type of every routine. Move-only; owns the routine's frame until it is started, and
// destroys it unstarted when dropped.
class [[nodiscard]] Routine {
  public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    Routine(Routine&& other) noexcept : _frame(other._frame) { other._frame = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_frame); }  // false once moved from or started

  private:
    friend struct detail::RoutinePromise;
    friend class RoutineRunner;
    explicit Routine(detail::RoutineFrame frame) : _frame(frame) {}
    detail::RoutineFrame Release() {
        auto frame = _frame;
        _frame = {};
        return frame;
    }

    detail::RoutineFrame _frame;
};

namespace detail {
inline Routine RoutinePromise::get_return_object() noexcept {
    return Routine(RoutineFrame::from_promise(*this));
}
inline NestedAwaiter RoutinePromise::await_transform(Routine&& routine) const noexcept {
    return NestedAwaiter(routine.Release());
}
}  // namespace detail

}  // namespace engine
