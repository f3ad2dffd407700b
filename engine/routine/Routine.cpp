/*
 * Connects coroutine suspension to the runner: a wait hands over the routine's slot and the frame
 * to resume. A nested routine shares its caller's runner and slot, so the whole stack waits as
 * one. A child that ends during its first resume lets the caller go straight on; one that ends
 * later returns to it through the final awaiter.
 */
#include "engine/routine/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/routine/RoutineRunner.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_frame) _frame.destroy();
        _frame = other._frame;
        other._frame = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_frame) _frame.destroy();
}

namespace detail {

void FrameAwaiter::await_suspend(RoutineFrame frame) const noexcept {
    frame.promise().runner->SuspendForFrame(frame.promise().slot, frame);
}

void EndOfFrameAwaiter::await_suspend(RoutineFrame frame) const noexcept {
    frame.promise().runner->SuspendForEndOfFrame(frame.promise().slot, frame);
}

void SecondsAwaiter::await_suspend(RoutineFrame frame) const noexcept {
    frame.promise().runner->SuspendForSeconds(frame.promise().slot, frame, seconds);
}

void UntilAwaiter::await_suspend(RoutineFrame frame) const noexcept {
    // Passes an address, which stays valid because the awaiter lives in the suspended frame.
    frame.promise().runner->SuspendUntil(frame.promise().slot, frame, &condition);
}

bool HandleAwaiter::await_suspend(RoutineFrame frame) const noexcept {
    return frame.promise().runner->SuspendForRoutine(frame.promise().slot, frame, handle);
}

NestedAwaiter::~NestedAwaiter() {
    if (child) child.destroy();
}

bool NestedAwaiter::await_ready() const noexcept {
    return !child;
}

bool NestedAwaiter::await_suspend(RoutineFrame caller) {
    RoutinePromise& callerPromise = caller.promise();
    RoutinePromise& childPromise = child.promise();
    // Set before the resume, since the child's own waits use both.
    childPromise.runner = callerPromise.runner;
    childPromise.slot = callerPromise.slot;
    // Resumed from here rather than by symmetric transfer: a child that ends without waiting hands
    // back by returning, so a loop of such children never deepens the stack.
    child.resume();
    RoutineRunner& runner = *callerPromise.runner;
    if (runner.StopPending(callerPromise.slot)) return true;  // the runner destroys the whole stack
    if (child.done()) return false;                           // ended without a wait: go on at once
    // Set only once the child has suspended: while it is null, the final awaiter does not continue
    // a caller that is still running.
    childPromise.continuation = caller;
    return true;
}

void FinalAwaiter::await_suspend(RoutineFrame frame) const noexcept {
    RoutinePromise& promise = frame.promise();
    if (promise.continuation && !promise.runner->StopPending(promise.slot))
        promise.runner->ContinueWith(promise.slot, promise.continuation);
}

void RoutinePromise::unhandled_exception() const noexcept {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Routine stopped by an exception: {0}", what);
    // final_suspend runs next, so the stop is requested before the final awaiter asks whether one
    // is pending.
    if (runner) runner->RequestStop(slot);
}

}  // namespace detail
}  // namespace engine
