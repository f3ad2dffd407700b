/*
 * Hands out, recycles and ends the slots that hold tweens and sequences. Acquire takes an index
 * from one of two free lists and queues it in _active, and the Add methods build a sequence's
 * timeline until the sequence is locked. Kill marks a slot first and frees it later: while _depth
 * is above zero, Release parks the index in _pendingRelease, and the outermost Leave frees it. A
 * slot's generation changes on every free, which is how handles and _active entries left over from
 * an earlier use are told apart.
 */
#include "engine/tween/TweenStore.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {
// Most of our sequences hold a handful of steps; more grows the slot's list once, at build time.
constexpr size_t RESERVED_ITEMS_PER_SEQUENCE = 8;
// Growth past capacity adds at least this many slots, so a burst does not warn once per tween.
constexpr size_t MIN_GROWTH = 16;
}  // namespace

TweenStore::TweenStore() = default;

// Capacity only rises here; asking for less than is already there changes nothing.
void TweenStore::Reserve(size_t tweens, size_t sequences) {
    if (tweens > _tweenCapacity) Grow(false, tweens - _tweenCapacity);
    if (sequences > _sequenceCapacity) Grow(true, sequences - _sequenceCapacity);
}

// Both kinds share _slots, so the new slots go at its end and their indices are put on the free
// list of one kind. A slot keeps that kind for good.
void TweenStore::Grow(bool sequences, size_t count) {
    auto& freeList = sequences ? _freeSequences : _freeTweens;
    size_t& capacity = sequences ? _sequenceCapacity : _tweenCapacity;
    const auto first = static_cast<uint32_t>(_slots.size());
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& slot = _slots.emplace_back();
        slot.isSequence = sequences;
        if (sequences) slot.items.reserve(RESERVED_ITEMS_PER_SEQUENCE);
    }
    capacity += count;
    // Room for every slot of this kind, so returning one in FreeSlot does not have to allocate.
    freeList.reserve(capacity);
    // Lowest slots first: a fresh manager hands them out in order.
    for (size_t i = count; i-- > 0;) freeList.push_back(first + static_cast<uint32_t>(i));
    const size_t all = _tweenCapacity + _sequenceCapacity;
    // Stale entries of tweens killed between two updates stay until the next sweep.
    _active.reserve(2 * all);
    _pendingRelease.reserve(all);
}

uint32_t TweenStore::Acquire(bool sequence) {
    auto& freeList = sequence ? _freeSequences : _freeTweens;
    if (freeList.empty()) {
        const size_t capacity = sequence ? _sequenceCapacity : _tweenCapacity;
        // Doubles the capacity, or adds MIN_GROWTH when that is more: 0 becomes 16, 16 becomes 32,
        // 100 becomes 200.
        const size_t growth = std::max(capacity, MIN_GROWTH);
        Log::Warning("TweenManager: {0} capacity of {1} reached, growing to {2}",
                     sequence ? "sequence" : "tween", capacity, capacity + growth);
        Grow(sequence, growth);
    }
    const uint32_t index = freeList.back();
    freeList.pop_back();

    TweenSlot& slot = _slots[index];
    // The generation must survive the reset below. Back at 1, it could match a handle from an
    // earlier use of the slot.
    const uint32_t generation = slot.generation;
    std::vector<SequenceItem> items = std::move(slot.items);  // keeps its capacity
    slot = TweenSlot{};
    slot.generation = generation;
    slot.isSequence = sequence;
    slot.items = std::move(items);
    slot.used = true;
    slot.ease = sequence ? Ease::Linear : _defaultEase;
    ++(sequence ? _liveSequences : _liveTweens);
    _active.push_back({index, generation});
    return index;
}

// A killed slot no longer resolves even though it may not be freed yet, so a handle used inside
// its own onKill finds nothing.
TweenSlot* TweenStore::Resolve(uint32_t index, uint32_t generation) {
    if (index >= _slots.size()) return nullptr;
    TweenSlot& slot = _slots[index];
    if (!slot.used || slot.killed || slot.generation != generation) return nullptr;
    return &slot;
}

const TweenSlot* TweenStore::Resolve(uint32_t index, uint32_t generation) const {
    return const_cast<TweenStore*>(this)->Resolve(index, generation);
}

const TweenSlot& TweenStore::Root(uint32_t index) const {
    const TweenSlot* slot = &_slots[index];
    while (slot->parent != NO_SLOT) slot = &_slots[slot->parent];
    return *slot;
}

// Unlike Resolve, this does no range check: root must be a valid index.
bool TweenStore::RootAlive(uint32_t root, uint32_t generation) const {
    const TweenSlot& slot = _slots[root];
    return slot.used && !slot.killed && slot.generation == generation;
}

void TweenStore::Release(uint32_t index) {
    if (_depth > 0) {
        _pendingRelease.push_back(index);
    } else {
        FreeSlot(index);
    }
}

void TweenStore::FreeSlot(uint32_t index) {
    TweenSlot& slot = _slots[index];
    // A second release of a free slot stops here; otherwise its index would enter the free list
    // twice and the live count would drop twice.
    if (!slot.used) return;
    slot.used = false;
    slot.killed = false;
    ++slot.generation;
    // Children are freed along with their sequence, nested sequences recursively, and their onKill
    // is not called here.
    for (const SequenceItem& item : slot.items)
        if (item.kind == SequenceItem::Kind::Child) FreeSlot(item.child);
    // Dropping the callbacks may run their captures' destructors; the slot is already free by then.
    slot.items.clear();
    slot.getFloat = nullptr;
    slot.setFloat = nullptr;
    slot.getVec3 = nullptr;
    slot.setVec3 = nullptr;
    slot.getVec4 = nullptr;
    slot.setVec4 = nullptr;
    slot.onPlay = nullptr;
    slot.onUpdate = nullptr;
    slot.onComplete = nullptr;
    slot.onKill = nullptr;
    slot.transform = nullptr;
    slot.target = nullptr;
    // The index is handed back last, so a tween made by one of those destructors cannot be given
    // this slot while it is still being cleared.
    --(slot.isSequence ? _liveSequences : _liveTweens);
    (slot.isSequence ? _freeSequences : _freeTweens).push_back(index);
}

void TweenStore::Leave() {
    if (--_depth > 0) return;
    // Freeing drops callbacks whose destructors may use tweens again; hold further frees back until
    // this round is through.
    ++_depth;
    // The list is checked again on each turn because FreeSlot can lead to further releases, which
    // land in it while the depth is held at 1.
    while (!_pendingRelease.empty()) {
        const uint32_t index = _pendingRelease.back();
        _pendingRelease.pop_back();
        FreeSlot(index);
    }
    --_depth;
}

void TweenStore::Kill(uint32_t index, bool complete) {
    TweenSlot& slot = _slots[index];
    if (slot.parent != NO_SLOT) {
        Log::Warning("Tween: a tween inside a sequence is killed with its sequence");
        return;
    }
    // An infinite tween has no end to complete to, so it is killed like any other.
    if (complete && !slot.Infinite()) {
        // Completing ends the tween; from inside its own callbacks the running advance does it.
        if (slot.busy) {
            slot.completeRequested = true;
        } else {
            Complete(index);
        }
        return;
    }
    // With the depth raised, Release only parks the index, so the slot and its onKill stay intact
    // while the callback runs.
    Enter();
    slot.killed = true;
    // A std::exception from the callback is logged, so Release and Leave still run.
    try {
        if (slot.onKill) slot.onKill();
    } catch (const std::exception& e) {
        Log::Error("Tween callback failed: {0}", e.what());
    }
    Release(index);
    Leave();
}

// Ends a tween without calling onKill. The killed check keeps a tween that has already ended from
// being released again.
void TweenStore::KillQuietly(uint32_t index) {
    TweenSlot& slot = _slots[index];
    slot.busy = false;
    if (slot.killed) return;
    slot.killed = true;
    Release(index);
}

void TweenStore::Pause(uint32_t index) {
    TweenSlot& slot = _slots[index];
    if (slot.parent != NO_SLOT) {
        Log::Warning("Tween: pause the sequence, not a tween inside it");
        return;
    }
    slot.paused = true;
}

void TweenStore::Play(uint32_t index) {
    TweenSlot& slot = _slots[index];
    if (slot.parent != NO_SLOT) {
        Log::Warning("Tween: play the sequence, not a tween inside it");
        return;
    }
    if (!slot.paused) return;
    slot.paused = false;
    if (!slot.started) return;  // OnPlay comes with the start
    // If onPlay kills this tween, the slot must not be freed while that very callback is running.
    Enter();
    try {
        if (slot.onPlay) slot.onPlay();
    } catch (const std::exception& e) {
        Log::Error("Tween callback failed: {0}", e.what());
    }
    Leave();
}

int TweenStore::KillAll(const void* target, bool everything, bool complete) {
    int killed = 0;
    Enter();
    // Tweens made by OnKill callbacks during this call are left alone.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied, and reached by index, because a callback that makes a tween can reallocate
        // _active.
        const ActiveEntry entry = _active[i];
        TweenSlot& slot = _slots[entry.index];
        if (!slot.used || slot.killed || slot.generation != entry.generation || slot.parent != NO_SLOT)
            continue;
        if (!everything && slot.target != target) continue;
        Kill(entry.index, complete);
        // Counts tweens asked to end, including busy ones whose completion is only requested so
        // far.
        ++killed;
    }
    Leave();
    return killed;
}

void TweenStore::AddChild(uint32_t sequence, uint32_t child, uint32_t childGeneration, Placement placement,
                          double at) {
    TweenSlot& seq = _slots[sequence];
    if (seq.locked) {
        Log::Warning("Sequence: cannot add to a sequence that has started");
        return;
    }
    TweenSlot* tween = Resolve(child, childGeneration);
    if (!tween) {
        Log::Warning("Sequence: the tween to add is not active");
        return;
    }
    if (child == sequence || tween->parent != NO_SLOT || tween->locked) {
        Log::Warning("Sequence: the tween to add is already playing or in a sequence");
        return;
    }
    // Must come before Total() is read: an infinite span would make the sequence's duration
    // infinite too.
    if (tween->Infinite()) {
        Log::Warning("Sequence: a tween inside a sequence cannot loop forever; it plays once");
        tween->loops = 1;
    }
    // For example, appending a 1 s tween with 2 loops and a 0.5 s delay to an empty sequence gives
    // base 0, start 0.5, span 2 and duration 2.5. Joining a 3 s tween then starts it at 0, because
    // lastAppendStart leaves out the delay, and the duration becomes 3.
    double base = at;
    if (placement == Placement::Append) base = seq.duration;
    if (placement == Placement::Join) base = seq.lastAppendStart;
    base = std::max(base, 0.0);
    const double start = base + tween->delay;
    const double span = tween->Total();
    // The delay is now part of the item's start.
    tween->delay = 0.0;
    tween->parent = sequence;
    // The item holds copies of start and span, so the child may not change any more. A locked
    // sequence also takes no new items, which rules out cycles.
    tween->locked = true;
    tween->paused = false;
    SequenceItem item;
    item.kind = SequenceItem::Kind::Child;
    item.child = child;
    item.start = start;
    item.span = span;
    seq.items.push_back(std::move(item));
    if (placement == Placement::Append) seq.lastAppendStart = base;
    seq.duration = std::max(seq.duration, start + span);
}

void TweenStore::AddCallback(uint32_t sequence, std::function<void()> callback, bool append, double at) {
    TweenSlot& seq = _slots[sequence];
    if (seq.locked) {
        Log::Warning("Sequence: cannot add to a sequence that has started");
        return;
    }
    SequenceItem item;
    item.kind = SequenceItem::Kind::Callback;
    item.start = append ? seq.duration : std::max(at, 0.0);
    item.callback = std::move(callback);
    // A callback placed past the end stretches the sequence: at 5 s in a 3 s sequence, the
    // duration becomes 5.
    seq.duration = std::max(seq.duration, item.start);
    seq.items.push_back(std::move(item));
}

void TweenStore::AddInterval(uint32_t sequence, double seconds) {
    TweenSlot& seq = _slots[sequence];
    if (seq.locked) {
        Log::Warning("Sequence: cannot add to a sequence that has started");
        return;
    }
    // No item is stored; the gap only moves where the next append starts, and negative seconds
    // count as zero.
    seq.duration += std::max(seconds, 0.0);
}

}  // namespace engine::detail
