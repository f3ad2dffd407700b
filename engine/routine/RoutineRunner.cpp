/*
 * Keeps each started routine in a reusable slot and steps its coroutine from two frame loop hooks.
 * Start takes a slot, lists it in _active and resumes it at once; during a step the Suspend
 * functions record what the slot waits for, and the stage loops resume it when that is due. Finish
 * raises the slot's generation, so old entries and handles stop matching, and moves waiting
 * routines to _ready, which DrainReady empties. Loops go by index and copy their entries, because
 * a step can start or stop routines and grow the vectors.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/routine/RoutineFramePool.h"

namespace engine {
namespace {
// Frame times are floats summed into a double: 10 frames of 0.7f fall a hair short of 7 s.
constexpr double SECONDS_EPSILON = 1e-5;
}  // namespace

RoutineRunner::RoutineRunner(size_t capacity) : _token(std::make_shared<RoutineRunner*>(this)) {
    _slots.reserve(capacity);
    _free.reserve(capacity);
    _active.reserve(capacity);
    _ready.reserve(capacity);
    // With the default capacity this is 64 * 256 = 16384 bytes.
    RoutineFramePool::ThreadPool().Reserve(capacity * FRAME_BYTES_PER_ROUTINE);
}

RoutineRunner::~RoutineRunner() {
    _closing = true;  // a frame's destructor may try to start another routine
    for (uint32_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].live) Finish(i);
    // Null when never attached or when the scene went first; then there is nothing to leave.
    if (_scene) {
        _scene->RemoveComponentListener(*this);
        // Another runner may have been registered since, and its entry must stay.
        if (_scene->GetService<RoutineRunner>() == this) _scene->SetService<RoutineRunner>(nullptr);
    }
    // Reset only now, so handles used by the destructors of the frames above still reach this
    // runner.
    _token.reset();
}

void RoutineRunner::Attach(FrameLoop& loop) {
    if (_scene) {
        Log::Error("RoutineRunner: attached twice; it stays with its first frame loop");
        return;
    }
    _scene = &loop.GetScene();
    _scene->AddComponentListener(*this);
    _scene->SetService<RoutineRunner>(this);
    // The hooks must hold the token weakly: a strong copy would outlive the destructor's reset and
    // leave them a dangling runner pointer.
    std::weak_ptr<RoutineRunner*> token = _token;
    loop.Add(FrameStage::Routines, [token](float) {
        if (auto runner = token.lock()) (*runner)->RunRoutines();
    });
    loop.Add(FrameStage::EndOfFrame, [token](float) {
        if (auto runner = token.lock()) (*runner)->RunEndOfFrame();
    });
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    // From here the frame belongs to the runner: a refusal destroys it below, otherwise Finish
    // does.
    detail::RoutineFrame frame = routine.Release();
    if (!frame) return {};
    const char* refusal = nullptr;
    if (_closing) {
        refusal = "its runner is shutting down";
    } else if (!_scene) {
        refusal = "the RoutineRunner is not attached to a frame loop";
    } else if (&owner.GetScene() != _scene) {
        refusal = "its owner belongs to another scene";
    } else if (owner.IsDestroyed()) {
        refusal = "its owner is destroyed";
    } else if (!owner.Object().ActiveInHierarchy()) {
        refusal = "its owner's object is inactive";
    }
    if (refusal) {
        Log::Warning("Routine not started on {0}: {1}", owner.Object().Name(), refusal);
        frame.destroy();
        return {};
    }
    const uint32_t index = AllocateSlot();
    Slot& slot = _slots[index];
    slot.root = frame;
    slot.current = frame;
    slot.owner = &owner;
    slot.live = true;
    frame.promise().runner = this;
    frame.promise().slot = index;
    // Dropping finished entries before adding one keeps _active from growing past the live
    // routines, unless a loop is running over it.
    Compact();
    _active.push_back({index, slot.generation});
    // Made before the first step, which may already finish the routine and raise the generation; a
    // handle made afterwards could match the slot's next user. The slot reference is not used
    // after Resume either, as _slots may have moved.
    RoutineHandle handle(_token, index, slot.generation);
    Resume(index);
    return handle;
}

void RoutineRunner::StopAll(Component& owner) {
    if (_active.empty()) return;
    // Destroying a frame may start routines, and the Compact in Start would shift entries under
    // this loop. The raised count holds it off until the end.
    ++_iterating;
    for (size_t i = 0; i < _active.size(); ++i) {
        const Entry entry = _active[i];
        if (IsCurrent(entry) && _slots[entry.index].owner == &owner) Stop(entry.index, entry.generation);
    }
    --_iterating;
    Compact();
}

size_t RoutineRunner::ActiveCount() const {
    size_t count = 0;
    // A routine stopped in mid-step still has its frame but is not counted, in agreement with
    // IsDone.
    for (const Slot& slot : _slots) count += slot.live && !slot.stopRequested;
    return count;
}

void RoutineRunner::RunRoutines() {
    if (!_scene) return;
    ++_iterating;
    // Routines readied since the last stage go on before the ones in start order.
    DrainReady();
    const Time& time = _scene->GetTime();
    for (size_t i = 0; i < _active.size(); ++i) {
        const Entry entry = _active[i];
        // A running slot is inside a step further up the stack and must not be resumed a second
        // time.
        if (!IsCurrent(entry) || _slots[entry.index].running) continue;
        // This reference must not be used after ConditionMet or Resume, since both run game code
        // that may grow _slots.
        const Slot& slot = _slots[entry.index];
        bool due = false;
        switch (slot.wait) {
            case WaitKind::Frame:
                due = time.frameCount >= slot.frame;
                break;
            case WaitKind::Seconds:
                // The frame test keeps a zero wait from resuming in the frame it was made in, for
                // instance when an earlier routine of this pass started it and the loop reaches
                // its new entry. A 0.5 s wait made at time 2.0 has resumeAt 2.5, and a frame at
                // 2.499995 already counts as due.
                due = time.frameCount > slot.frame && time.time + SECONDS_EPSILON >= slot.resumeAt;
                break;
            case WaitKind::Until:
                due = time.frameCount > slot.frame && ConditionMet(entry.index);
                break;
            default:
                break;
        }
        if (due && IsCurrent(entry)) {
            Resume(entry.index);
            DrainReady();
        }
    }
    --_iterating;
    Compact();
}

void RoutineRunner::RunEndOfFrame() {
    if (!_scene) return;
    ++_iterating;
    // Makes SuspendForEndOfFrame aim at the next frame for waits made from here on. Otherwise a
    // routine started during this stage could be resumed again by the same loop.
    _inEndOfFrame = true;
    DrainReady();
    const int64_t frameCount = FrameCount();
    for (size_t i = 0; i < _active.size(); ++i) {
        const Entry entry = _active[i];
        if (!IsCurrent(entry)) continue;
        const Slot& slot = _slots[entry.index];
        // A wait made in frame 10 before this stage has frame 10 and passes; one made inside the
        // stage has 11 and is left for the next frame.
        if (slot.running || slot.wait != WaitKind::EndOfFrame || slot.frame > frameCount) continue;
        Resume(entry.index);
        DrainReady();
    }
    _inEndOfFrame = false;
    --_iterating;
    Compact();
}

void RoutineRunner::OnObjectDeactivated(Component& component) {
    StopAll(component);
}

void RoutineRunner::OnComponentDestroyed(Component& component) {
    StopAll(component);
}

void RoutineRunner::OnSceneDestroyed() {
    for (uint32_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].live) Finish(i);
    // With no scene the stage hooks return early, Start refuses, and the destructor does not touch
    // the scene.
    _scene = nullptr;
}

void RoutineRunner::Suspend(uint32_t index, detail::RoutineFrame frame, WaitKind kind) {
    Slot& slot = _slots[index];
    // The innermost waiting frame is stored, so Resume enters a nested routine directly without
    // passing through its callers.
    slot.current = frame;
    slot.wait = kind;
}

void RoutineRunner::SuspendForFrame(uint32_t index, detail::RoutineFrame frame) {
    Suspend(index, frame, WaitKind::Frame);
    // The loop tests frameCount >= frame, so a wait made in frame 10 is due in frame 11, even if
    // its entry comes later in the current pass.
    _slots[index].frame = FrameCount() + 1;
}

void RoutineRunner::SuspendForEndOfFrame(uint32_t index, detail::RoutineFrame frame) {
    Suspend(index, frame, WaitKind::EndOfFrame);
    _slots[index].frame = _inEndOfFrame ? FrameCount() + 1 : FrameCount();
}

void RoutineRunner::SuspendForSeconds(uint32_t index, detail::RoutineFrame frame, float seconds) {
    Suspend(index, frame, WaitKind::Seconds);
    Slot& slot = _slots[index];
    slot.frame = FrameCount();
    slot.resumeAt = (_scene ? _scene->GetTime().time : 0.0) + static_cast<double>(seconds);
}

void RoutineRunner::SuspendUntil(uint32_t index, detail::RoutineFrame frame,
                                 const std::function<bool()>* condition) {
    Suspend(index, frame, WaitKind::Until);
    Slot& slot = _slots[index];
    slot.frame = FrameCount();
    slot.until = condition;
}

// Returns false when the caller should go on without waiting; an empty handle ends up there too.
// The awaited routine must still be live, because its Finish is what moves this slot on to Ready.
bool RoutineRunner::SuspendForRoutine(uint32_t index, detail::RoutineFrame frame,
                                      const RoutineHandle& awaited) {
    auto owner = awaited._runner.lock();
    if (!owner || *owner != this) {
        Log::Error("Routine awaited a routine of another runner; it goes on without waiting");
        return false;
    }
    if (awaited._index == index) {
        Log::Error("Routine awaited itself; it goes on without waiting");
        return false;
    }
    Suspend(index, frame, WaitKind::Routine);
    Slot& slot = _slots[index];
    slot.awaitedIndex = awaited._index;
    slot.awaitedGeneration = awaited._generation;
    return true;
}

// Only notes the caller; the loop in Resume picks it up once the current resume call returns, so
// the caller does not run nested inside the ended routine.
void RoutineRunner::ContinueWith(uint32_t index, detail::RoutineFrame caller) {
    Slot& slot = _slots[index];
    slot.current = caller;
    slot.continueNow = true;
}

bool RoutineRunner::IsDone(uint32_t index, uint32_t generation) const {
    return !IsCurrent({index, generation}) || _slots[index].stopRequested;
}

void RoutineRunner::Stop(uint32_t index, uint32_t generation) {
    if (!IsCurrent({index, generation})) return;
    if (_slots[index].running) {
        // A coroutine frame must not be destroyed while it executes, so Resume or ConditionMet
        // finishes the slot when control returns there.
        _slots[index].stopRequested = true;
    } else {
        Finish(index);
    }
}

bool RoutineRunner::IsCurrent(Entry entry) const {
    return entry.index < _slots.size() && _slots[entry.index].live &&
           _slots[entry.index].generation == entry.generation;
}

// Reuses the slot freed last. Its generation was already raised by Finish and must not be reset
// here, or old handles would match again.
uint32_t RoutineRunner::AllocateSlot() {
    if (!_free.empty()) {
        uint32_t index = _free.back();
        _free.pop_back();
        return index;
    }
    _slots.emplace_back();
    return static_cast<uint32_t>(_slots.size() - 1);
}

void RoutineRunner::Resume(uint32_t index) {
    // Indexes, not references: a step may start routines and so grow _slots.
    _slots[index].wait = WaitKind::None;
    _slots[index].running = true;
    detail::RoutineFrame frame = _slots[index].current;
    for (;;) {
        frame.resume();
        Slot& slot = _slots[index];
        if (!slot.continueNow || slot.stopRequested) break;
        // A nested routine ended after waiting: its caller goes on in this same step.
        slot.continueNow = false;
        frame = slot.current;
    }
    Slot& slot = _slots[index];
    slot.running = false;
    slot.continueNow = false;
    // Only the root's end finishes the slot; a nested routine's end leaves the root suspended.
    if (slot.stopRequested || slot.root.done()) Finish(index);
}

bool RoutineRunner::ConditionMet(uint32_t index) {
    const std::function<bool()>* condition = _slots[index].until;
    _slots[index].running = true;  // the condition may stop its own routine: defer that
    bool met = true;
    try {
        // A null or empty condition counts as met. The call may grow _slots, so the slot is
        // indexed afresh afterwards.
        met = !condition || !*condition || (*condition)();
    } catch (const std::exception& e) {
        Log::Error("Routine stopped by an exception in its WaitUntil condition: {0}", e.what());
        _slots[index].stopRequested = true;
    } catch (...) {
        Log::Error("Routine stopped by an exception in its WaitUntil condition");
        _slots[index].stopRequested = true;
    }
    _slots[index].running = false;
    if (_slots[index].stopRequested) {
        Finish(index);
        return false;
    }
    return met;
}

void RoutineRunner::Finish(uint32_t index) {
    Slot& slot = _slots[index];
    if (!slot.live) return;
    const uint32_t generation = slot.generation;
    detail::RoutineFrame root = slot.root;
    // Cleared before the frame is destroyed, so a Stop or StopAll from one of its destructors
    // finds nothing current here and cannot destroy it twice.
    slot.live = false;
    // The counter skips 0 on overflow: 4294967295 is followed by 1. Zero thus stays the generation
    // of an empty handle.
    slot.generation = generation + 1 == 0 ? 1 : generation + 1;
    slot.root = {};
    slot.current = {};
    slot.owner = nullptr;
    slot.until = nullptr;
    slot.wait = WaitKind::None;
    slot.running = false;
    slot.stopRequested = false;
    slot.continueNow = false;
    // Waiters are matched by the old generation saved above. They are only queued here, not
    // resumed, as Finish may be running inside another routine's step.
    for (const Entry& entry : _active) {
        if (!IsCurrent(entry)) continue;
        Slot& waiter = _slots[entry.index];
        if (waiter.wait == WaitKind::Routine && waiter.awaitedIndex == index &&
            waiter.awaitedGeneration == generation) {
            waiter.wait = WaitKind::Ready;
            _ready.push_back(entry);
        }
    }
    // Destroyed last: the frame's locals may start or stop routines from their destructors, and
    // this slot must not be handed out again before they are done.
    root.destroy();
    _free.push_back(index);
}

void RoutineRunner::DrainReady() {
    // Resuming one may ready more; they go on in this same pass.
    for (size_t i = 0; i < _ready.size(); ++i) {
        const Entry entry = _ready[i];
        // The entry may have gone stale since it was queued, for instance when an earlier one in
        // this pass stopped it.
        if (IsCurrent(entry) && !_slots[entry.index].running && _slots[entry.index].wait == WaitKind::Ready)
            Resume(entry.index);
    }
    _ready.clear();
}

void RoutineRunner::Compact() {
    // Erasing shifts later entries down, which would make an index loop skip some. The outermost
    // loop compacts when it ends.
    if (_iterating > 0) return;
    std::erase_if(_active, [this](const Entry& entry) { return !IsCurrent(entry); });
}

int64_t RoutineRunner::FrameCount() const {
    // Without a scene there is no clock, and waits count from frame 0.
    return _scene ? _scene->GetTime().frameCount : 0;
}

}  // namespace engine
