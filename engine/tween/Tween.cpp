/*
 * Turns calls on a handle into work on the slot it names. Slot() resolves index and generation to
 * the live slot or null; setters write into that slot, while playback control and sequence
 * building go on to the TweenStore by index. Settings that shape the timeline are refused once the
 * slot is locked; ease, target and callbacks are not.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenStore.h"

namespace engine {

using detail::NO_SLOT;
using detail::TweenSlot;

namespace {

// Returns true when the setter must give up. AdvanceRoot locks the slot on the first update, even
// while the delay is still running, and Complete locks it too.
bool RefuseWhenLocked(const TweenSlot& slot, const char* what) {
    if (!slot.locked) return false;
    Log::Warning("Tween: {0} must be set before the tween starts; ignored", what);
    return true;
}

}  // namespace

TweenSlot* Tween::Slot() const {
    // A default handle has no manager and gets null without touching a store.
    return _manager ? _manager->_store->Resolve(_index, _generation) : nullptr;
}

bool Tween::IsActive() const {
    return Slot() != nullptr;
}

bool Tween::IsPlaying() const {
    TweenSlot* slot = Slot();
    if (!slot) return false;
    // A nested tween moves only when its root does, so the root's pause flag counts along with its
    // own.
    return !slot->paused && !_manager->_store->Root(_index).paused;
}

void Tween::Complete() {
    // The store takes the bare index, so the generation has to be matched first; a stale handle
    // could otherwise act on a later tween in the same slot.
    if (IsActive()) _manager->_store->Complete(_index);
}

void Tween::Kill(bool complete) {
    if (IsActive()) _manager->_store->Kill(_index, complete);
}

void Tween::Pause() {
    if (IsActive()) _manager->_store->Pause(_index);
}

void Tween::Play() {
    if (IsActive()) _manager->_store->Play(_index);
}

Tween Tween::SetEase(Ease ease) {
    TweenSlot* slot = Slot();
    if (!slot) return *this;
    // SetEase is deleted in Sequence, but a Sequence copied into a plain Tween still gets here.
    if (slot->isSequence) {
        Log::Warning("Tween: a sequence plays linearly; ease its tweens instead");
        return *this;
    }
    // Not locked: Apply reads the ease at every step, so a change in mid-play takes effect from
    // the next step on.
    slot->ease = ease;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) {
    TweenSlot* slot = Slot();
    if (!slot) return *this;
    if (RefuseWhenLocked(*slot, "loops")) return *this;
    // Any negative count is stored as -1, and 0 is raised to 1: SetLoops(-5) gives -1, SetLoops(0)
    // gives 1.
    slot->loops = loops < 0 ? -1 : std::max(loops, 1);
    // Incremental adds to - from per finished loop, and a sequence has no such values, so it falls
    // back to Restart.
    slot->loopType = slot->isSequence && type == LoopType::Incremental ? LoopType::Restart : type;
    return *this;
}

Tween Tween::SetRelative(bool relative) {
    TweenSlot* slot = Slot();
    if (!slot) return *this;
    if (RefuseWhenLocked(*slot, "relative mode")) return *this;
    slot->relative = relative;
    return *this;
}

Tween Tween::SetDelay(float seconds) {
    TweenSlot* slot = Slot();
    if (!slot) return *this;
    if (RefuseWhenLocked(*slot, "a delay")) return *this;
    slot->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween Tween::SetTarget(const void* target) {
    TweenSlot* slot = Slot();
    if (!slot) return *this;
    slot->target = target;
    return *this;
}

Tween Tween::OnPlay(std::function<void()> callback) {
    TweenSlot* slot = Slot();
    if (!slot) return *this;
    // One callback is kept per event: a second call replaces the first. An empty function is
    // allowed, as Fire skips it.
    slot->onPlay = std::move(callback);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) {
    TweenSlot* slot = Slot();
    if (!slot) return *this;
    slot->onUpdate = std::move(callback);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) {
    TweenSlot* slot = Slot();
    if (!slot) return *this;
    slot->onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnKill(std::function<void()> callback) {
    TweenSlot* slot = Slot();
    if (!slot) return *this;
    slot->onKill = std::move(callback);
    return *this;
}

float Tween::Duration(bool includeLoops) const {
    TweenSlot* slot = Slot();
    if (!slot) return 0.0f;
    if (!includeLoops) return static_cast<float>(slot->duration);
    return slot->Infinite() ? std::numeric_limits<float>::infinity() : static_cast<float>(slot->Total());
}

float Tween::Elapsed() const {
    TweenSlot* slot = Slot();
    if (!slot) return 0.0f;
    return static_cast<float>(slot->position);
}

// Sequence: building goes to the store; the fluent setters reuse Tween's and keep the type.

namespace {

// An index and generation mean something only within their own store; in another they could name
// an unrelated tween. A default-made handle has a null manager and is turned away here too.
bool SameManager(const TweenManager* manager, const TweenManager* other) {
    if (manager == other) return true;
    Log::Warning("Sequence: the tween belongs to another TweenManager");
    return false;
}

}  // namespace

Sequence Sequence::Append(Tween tween) {
    if (IsActive() && SameManager(_manager, tween._manager))
        _manager->_store->AddChild(_index, tween._index, tween._generation,
                                   detail::TweenStore::Placement::Append, 0.0);
    return *this;
}

Sequence Sequence::Join(Tween tween) {
    if (IsActive() && SameManager(_manager, tween._manager))
        _manager->_store->AddChild(_index, tween._index, tween._generation,
                                   detail::TweenStore::Placement::Join, 0.0);
    return *this;
}

Sequence Sequence::Insert(float atSeconds, Tween tween) {
    if (IsActive() && SameManager(_manager, tween._manager))
        _manager->_store->AddChild(_index, tween._index, tween._generation,
                                   detail::TweenStore::Placement::Insert, atSeconds);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
    if (IsActive()) _manager->_store->AddInterval(_index, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) {
    if (IsActive()) _manager->_store->AddCallback(_index, std::move(callback), true, 0.0);
    return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (IsActive()) _manager->_store->AddCallback(_index, std::move(callback), false, atSeconds);
    return *this;
}

Sequence Sequence::SetLoops(int loops, LoopType type) {
    // Tween's setters are not virtual; the ones here hide them so that a chain can go on with
    // Append or Join. Called through a Tween, they still reach the same slot.
    Tween::SetLoops(loops, type);
    return *this;
}
Sequence Sequence::SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
}
Sequence Sequence::SetTarget(const void* target) {
    Tween::SetTarget(target);
    return *this;
}
Sequence Sequence::OnPlay(std::function<void()> callback) {
    Tween::OnPlay(std::move(callback));
    return *this;
}
Sequence Sequence::OnUpdate(std::function<void()> callback) {
    Tween::OnUpdate(std::move(callback));
    return *this;
}
Sequence Sequence::OnComplete(std::function<void()> callback) {
    Tween::OnComplete(std::move(callback));
    return *this;
}
Sequence Sequence::OnKill(std::function<void()> callback) {
    Tween::OnKill(std::move(callback));
    return *this;
}

}  // namespace engine
