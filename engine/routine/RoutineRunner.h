#pragma once
// Runs the scene's routines on the main loop. An engine service: Attach(loop) hooks it into the
// FrameLoop's Routines and EndOfFrame stages and registers it as the scene's RoutineRunner, where
// StartRoutine finds it. Main thread only; not owned by the scene (whoever owns the loop owns it).
//
// Every routine has an owner component. It stops (its frame is destroyed) when the owner is
// destroyed, when the owner's object leaves the active hierarchy (it or a parent is deactivated;
// activating it again does not restart it), or when stopped through its handle. Switching the
// owner component itself off (SetEnabled(false)) does not stop it. A routine that deactivates or
// destroys its own owner goes on to its next wait and is destroyed there. Starting one on an owner
// that is inactive or destroyed is refused with a warning (the handle is done at once).
//
// Resumption, per frame: in the Routines stage first the routines whose awaited routine ended
// outside a routine stage, then every due routine in the order the routines were started. A
// routine awaiting a RoutineHandle goes on right after that routine ends, in the same stage, when
// it ends within the Routines or EndOfFrame stage; otherwise at the start of the next of them.
//
// Memory: made with room for `capacity` routines alive at once. The runner's lists are reserved
// for that many, and the thread's RoutineFramePool reserves FRAME_BYTES_PER_ROUTINE for each, so
// neither a steady frame nor a busier moment than any before allocates while it stays within
// that. The default is the application's to size: its benchmarks say how many it keeps alive.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ComponentListener.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

namespace engine {

class Component;
class FrameLoop;
class Scene;

class RoutineRunner : private ComponentListener {
  public:
    static constexpr size_t DEFAULT_CAPACITY = 64;  // routines alive at once before anything grows
    // Frame memory reserved per routine of capacity: a game routine's frame, nested ones included,
    // takes about 200 bytes.
    static constexpr size_t FRAME_BYTES_PER_ROUTINE = 256;

    explicit RoutineRunner(size_t capacity = DEFAULT_CAPACITY);
    // Destroys every routine still alive and leaves the scene; handles then report done. The loop's
    // hooks stay but do nothing once the runner is gone.
    ~RoutineRunner() override;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Set-up, once: hooks into loop, listens to loop's scene and sets itself as its service.
    void Attach(FrameLoop& loop);

    // Runs routine at once up to its first wait and returns its handle. Game code calls the free
    // StartRoutine(owner, routine) instead, which finds this runner through the owner's scene.
    RoutineHandle Start(Component& owner, Routine routine);
    // Stops every routine owned by owner.
    void StopAll(Component& owner);

    size_t ActiveCount() const;                            // routines started and not yet done
    size_t MostActive() const { return _slots.size(); }    // the most routines alive at once so far
    size_t Capacity() const { return _slots.capacity(); }  // routines it has room for without growing

  private:
    friend class RoutineHandle;
    friend struct detail::FrameAwaiter;
    friend struct detail::EndOfFrameAwaiter;
    friend struct detail::SecondsAwaiter;
    friend struct detail::UntilAwaiter;
    friend struct detail::HandleAwaiter;
    friend struct detail::NestedAwaiter;
    friend struct detail::FinalAwaiter;
    friend struct detail::RoutinePromise;

    enum class WaitKind : uint8_t { None, Frame, EndOfFrame, Seconds, Until, Routine, Ready };

    struct Slot {
        detail::RoutineFrame root;     // outermost frame; destroying it destroys the nested ones
        detail::RoutineFrame current;  // innermost frame, the one to resume
        Component* owner = nullptr;
        const std::function<bool()>* until = nullptr;  // lives in the waiting frame
        double resumeAt = 0.0;                         // WaitSeconds: game time
        int64_t frame = 0;          // frame the wait was made in, or the frame it resumes in
        uint32_t generation = 1;    // handles of earlier users of this slot no longer match
        uint32_t awaitedIndex = 0;  // WaitKind::Routine: the awaited slot and its generation
        uint32_t awaitedGeneration = 0;
        WaitKind wait = WaitKind::None;
        bool live = false;
        bool running = false;        // inside a step (or its condition) right now
        bool stopRequested = false;  // stopped while running: destroyed when the step returns
        bool continueNow = false;    // a nested routine ended: go on with its caller
    };
    struct Entry {
        uint32_t index;
        uint32_t generation;
    };

    // Frame loop stages.
    void RunRoutines();
    void RunEndOfFrame();

    // ComponentListener
    void OnObjectDeactivated(Component& component) override;
    void OnComponentDestroyed(Component& component) override;
    void OnSceneDestroyed() override;

    // Called by the awaiters, from inside a step of the routine in slot index.
    void Suspend(uint32_t index, detail::RoutineFrame frame, WaitKind kind);
    void SuspendForFrame(uint32_t index, detail::RoutineFrame frame);
    void SuspendForEndOfFrame(uint32_t index, detail::RoutineFrame frame);
    void SuspendForSeconds(uint32_t index, detail::RoutineFrame frame, float seconds);
    void SuspendUntil(uint32_t index, detail::RoutineFrame frame, const std::function<bool()>* condition);
    bool SuspendForRoutine(uint32_t index, detail::RoutineFrame frame, const RoutineHandle& awaited);
    void ContinueWith(uint32_t index, detail::RoutineFrame caller);
    void RequestStop(uint32_t index) { _slots[index].stopRequested = true; }
    bool StopPending(uint32_t index) const { return _slots[index].stopRequested; }

    // Called by handles.
    bool IsDone(uint32_t index, uint32_t generation) const;
    void Stop(uint32_t index, uint32_t generation);

    bool IsCurrent(Entry entry) const;
    uint32_t AllocateSlot();
    void Resume(uint32_t index);
    bool ConditionMet(uint32_t index);
    void Finish(uint32_t index);
    void DrainReady();
    void Compact();
    int64_t FrameCount() const;

    Scene* _scene = nullptr;
    std::shared_ptr<RoutineRunner*> _token;  // handles and hooks hold it weakly
    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    std::vector<Entry> _active;  // start order; finished entries are dropped when nobody iterates
    std::vector<Entry> _ready;   // awaited routine ended: resume at the next chance
    int _iterating = 0;          // > 0 while a loop over _active runs
    bool _inEndOfFrame = false;
    bool _closing = false;
};

}  // namespace engine
