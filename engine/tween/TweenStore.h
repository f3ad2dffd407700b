#pragma once
// Internal to engine/tween: the slots behind the handles and the playback that drives them.
// Everything here is the TweenManager's business; other modules use Tween.h, Sequence.h and
// TweenManager.h.
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

namespace engine::detail {

inline constexpr uint32_t NO_SLOT = std::numeric_limits<uint32_t>::max();

enum class TweenValue : uint8_t { Float, Vec3, Vec4, Alpha };

// What a tweener writes to. Transform properties need no std::function, so making one allocates
// nothing.
enum class TweenProperty : uint8_t {
    Custom,
    LocalPosition,
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScale,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
};

struct SequenceItem {
    enum class Kind : uint8_t { Child, Callback };
    Kind kind = Kind::Child;
    uint32_t child = NO_SLOT;
    double start = 0.0;  // seconds into one loop of the sequence
    double span = 0.0;   // the child's whole length
    std::function<void()> callback;
};

struct TweenSlot {
    // Bookkeeping
    uint32_t generation = 1;  // bumped when the slot is freed, so old handles go inert
    bool isSequence = false;
    bool used = false;
    bool killed = false;  // ended; the slot is freed once no update or callback runs
    bool paused = false;
    bool started = false;            // start values read and OnPlay sent
    bool locked = false;             // updated once or nested: loops, delay, relative are fixed
    bool busy = false;               // being advanced: a Complete from its own callbacks waits
    bool completeRequested = false;  // ... and is carried out once the advance is over
    bool reachedEnd = false;         // nested: OnComplete sent for this pass over it
    bool entered = false;            // sequence: its timeline has been played from time 0
    uint32_t parent = NO_SLOT;       // the sequence it is nested in

    // Timing
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    double duration = 0.0;  // one loop, seconds
    double delay = 0.0;     // still to wait before the start, seconds
    double position = 0.0;  // seconds played, all loops together
    const void* target = nullptr;

    // Tweener
    TweenValue value = TweenValue::Float;
    TweenProperty property = TweenProperty::Custom;
    bool relative = false;
    bool punch = false;
    Transform* transform = nullptr;
    glm::vec4 given{0.0f};  // the end as given (an offset when relative)
    glm::vec4 from{0.0f};   // read at the start
    glm::vec4 to{0.0f};
    glm::vec3 punchVector{0.0f};
    int punchSwings = 2;
    float elasticity = 1.0f;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<glm::vec3()> getVec3;
    std::function<void(const glm::vec3&)> setVec3;
    std::function<glm::vec4()> getVec4;
    std::function<void(const glm::vec4&)> setVec4;

    // Callbacks
    std::function<void()> onPlay;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    // Sequence
    std::vector<SequenceItem> items;  // capacity kept across reuse
    double lastAppendStart = 0.0;

    bool Infinite() const { return loops < 0; }
    double Total() const {
        return Infinite() ? std::numeric_limits<double>::infinity() : duration * static_cast<double>(loops);
    }
};

class TweenStore {
  public:
    TweenStore();

    void Reserve(size_t tweens, size_t sequences);
    size_t TweenCapacity() const { return _tweenCapacity; }
    size_t SequenceCapacity() const { return _sequenceCapacity; }
    size_t LiveTweens() const { return _liveTweens; }
    size_t LiveSequences() const { return _liveSequences; }
    Ease DefaultEase() const { return _defaultEase; }
    void SetDefaultEase(Ease ease) { _defaultEase = ease; }

    // A fresh slot, reset and queued for its first update.
    uint32_t Acquire(bool sequence);
    TweenSlot& At(uint32_t index) { return _slots[index]; }
    // The live slot behind a handle, or null once it completed or was killed.
    TweenSlot* Resolve(uint32_t index, uint32_t generation);
    const TweenSlot* Resolve(uint32_t index, uint32_t generation) const;
    const TweenSlot& Root(uint32_t index) const;

    void Update(double seconds);
    void Complete(uint32_t index);
    void Kill(uint32_t index, bool complete);
    void Pause(uint32_t index);
    void Play(uint32_t index);
    int KillAll(const void* target, bool everything, bool complete);

    enum class Placement { Append, Join, Insert };
    void AddChild(uint32_t sequence, uint32_t child, uint32_t childGeneration, Placement placement,
                  double at);
    void AddCallback(uint32_t sequence, std::function<void()> callback, bool append, double at);
    void AddInterval(uint32_t sequence, double seconds);

  private:
    struct ActiveEntry {
        uint32_t index;
        uint32_t generation;  // a stale entry (slot freed or nested since) is skipped and swept
    };

    void Grow(bool sequences, size_t count);
    void Release(uint32_t index);
    void FreeSlot(uint32_t index);
    void Enter() { ++_depth; }
    void Leave();

    bool RootAlive(uint32_t root, uint32_t generation) const;
    void AdvanceRoot(uint32_t index, double seconds);
    void FinishRoot(uint32_t index, uint32_t generation);
    void Startup(TweenSlot& slot);
    void Goto(uint32_t index, double position, uint32_t root, uint32_t rootGeneration);
    void GotoSequence(uint32_t index, double position, uint32_t root, uint32_t rootGeneration);
    bool RunSpan(uint32_t index, double from, double to, bool inclusive, uint32_t root,
                 uint32_t rootGeneration);
    bool GotoChild(uint32_t child, double local, uint32_t root, uint32_t rootGeneration);
    // Puts a sequence's children at their start (reverse order) or end (forward order) without
    // any callback: a Restart loop wrapping round.
    void Settle(uint32_t index, bool atEnd);
    void KillQuietly(uint32_t index);
    void Apply(TweenSlot& slot);
    glm::vec4 Read(const TweenSlot& slot) const;
    void Write(TweenSlot& slot, const glm::vec4& value);
    // Runs a callback with releases held back; false when the root tween ended meanwhile.
    bool Fire(std::function<void()>& callback, uint32_t root, uint32_t rootGeneration);

    std::deque<TweenSlot> _slots;  // a deque: slots stay put while callbacks make new tweens
    std::vector<uint32_t> _freeTweens;
    std::vector<uint32_t> _freeSequences;
    std::vector<ActiveEntry> _active;  // top-level tweens in creation order
    std::vector<uint32_t> _pendingRelease;
    size_t _tweenCapacity = 0;
    size_t _sequenceCapacity = 0;
    size_t _liveTweens = 0;
    size_t _liveSequences = 0;
    int _depth = 0;  // updates and callbacks running; slots are freed only at depth 0
    bool _updating = false;
    Ease _defaultEase = Ease::OutQuad;
};

}  // namespace engine::detail
