// How tweens move: the per-frame advance, loops, sequences and writing values to their targets.
// Nothing here allocates: slots, items and lists were sized when the tweens were made.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenStore.h"

namespace engine::detail {

namespace {

// A loop shorter than a frame may wrap many times in one step; beyond this many, the earlier
// wraps are skipped (their callbacks with them) to bound the work of one frame.
constexpr int64_t MAX_LOOPS_PER_STEP = 64;

// A position broken into a zero-based loop number and the time within that loop. Odd numbers are
// the backward runs of a yoyo.
struct LoopPoint {
    int64_t loop;
    double local;  // seconds into that loop
};

// Where a position (seconds, all loops together) falls: the end of the last loop counts as the end,
// not as the start of a loop that never comes.
LoopPoint Split(const TweenSlot& slot, double position) {
    // Zero length would divide by zero below. Such a tween sits at the end of its last loop, or of
    // loop 0 if it is infinite.
    if (slot.duration <= 0.0) return {slot.Infinite() ? 0 : slot.loops - 1, slot.duration};
    // With a duration of 2, position 5 gives loop 2 and 1 second into it.
    const double whole = std::floor(position / slot.duration);
    LoopPoint point{static_cast<int64_t>(whole), position - whole * slot.duration};
    // With a duration of 2 and 3 loops, position 6 divides to loop 3, which doesn't exist; it
    // becomes loop 2 at its full 2 seconds.
    if (!slot.Infinite() && point.loop >= slot.loops) point = {slot.loops - 1, slot.duration};
    return point;
}

// The punch's waveform at eased time e: out to +1, back past zero (scaled by elasticity), out
// again, each swing smaller, and exactly 0 at the end.
double PunchWave(double e, int swings, double elasticity) {
    // The value reached at the end of swing k. Four swings with elasticity 1 go through 1, -0.75,
    // 0.5 and 0; elasticity 0.5 turns the -0.75 into -0.375. The index before the first swing
    // gives 0, the resting value.
    auto waypoint = [&](int k) {
        if (k < 0 || k >= swings - 1) return 0.0;
        const double amplitude = static_cast<double>(swings - k) / swings;
        return k % 2 == 0 ? amplitude : -amplitude * elasticity;
    };
    // The clamp holds an ease that overshoots 0..1 within the wave. At e = 1 the cast below would
    // give a segment past the last, hence the min.
    const double x = std::clamp(e, 0.0, 1.0) * swings;
    const int segment = std::min(static_cast<int>(x), swings - 1);
    const double from = waypoint(segment - 1);
    // Straight line between two waypoints: with four swings, elasticity 1 and e = 0.375, x is 1.5,
    // halfway from 1 to -0.75, which gives 0.125.
    return from + (waypoint(segment) - from) * (x - segment);
}

}  // namespace

void TweenStore::Update(double seconds) {
    // A nested pass would advance the tweens a second time within this frame and erase from
    // _active while the loop below still walks it by index.
    if (_updating) {
        Log::Warning("TweenManager: Update called from inside a tween callback; ignored");
        return;
    }
    _updating = true;
    Enter();
    // Tweens made during this pass start in the next one.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied, not referenced: a callback may make tweens, and _active may then grow and move
        // its entries.
        const ActiveEntry entry = _active[i];
        TweenSlot& slot = _slots[entry.index];
        // A differing generation means the slot now belongs to another tween than the one this
        // entry was made for.
        if (!slot.used || slot.killed || slot.generation != entry.generation) continue;
        // Nested tweens are moved by their sequence through GotoChild; advancing them here as well
        // would move them twice.
        if (slot.parent != NO_SLOT || slot.paused) continue;
        // Caught per root, so a setter or callback that throws ends its own tween and the rest of
        // the list still advances.
        try {
            AdvanceRoot(entry.index, seconds);
        } catch (const std::exception& e) {
            Log::Error("Tween failed and was killed: {0}", e.what());
            KillQuietly(entry.index);
        }
    }
    // Dead entries go after the loop, so the indices stay valid during it. Tweens that were put
    // into a sequence leave the list too.
    std::erase_if(_active, [this](const ActiveEntry& entry) {
        const TweenSlot& slot = _slots[entry.index];
        return !slot.used || slot.killed || slot.generation != entry.generation || slot.parent != NO_SLOT;
    });
    Leave();
    _updating = false;
}

void TweenStore::Complete(uint32_t index) {
    TweenSlot& slot = _slots[index];
    if (slot.parent != NO_SLOT) {
        Log::Warning("Tween: complete the sequence, not a tween inside it");
        return;
    }
    if (slot.Infinite()) return;
    // Called from one of the tween's own callbacks while a step is under way. Jumping now would
    // move the slot beneath that step, so AdvanceRoot picks the request up afterwards.
    if (slot.busy) {
        slot.completeRequested = true;
        return;
    }
    // Kept aside because a callback may end the tween; RootAlive needs the old generation to tell.
    const uint32_t generation = slot.generation;
    Enter();
    slot.locked = true;
    slot.delay = 0.0;
    slot.busy = true;
    try {
        bool alive = true;
        // A tween completed before its first update has no start value yet, and Apply needs both
        // ends even when it writes the last one.
        if (!slot.started) {
            Startup(slot);
            alive = Fire(slot.onPlay, index, generation);
        }
        // The root moves itself here, so index is passed twice: as the slot to move and as the
        // root whose life is checked.
        if (alive) Goto(index, slot.Total(), index, generation);
        if (RootAlive(index, generation)) Fire(slot.onUpdate, index, generation);
        if (RootAlive(index, generation)) FinishRoot(index, generation);
    } catch (const std::exception& e) {
        Log::Error("Tween failed and was killed: {0}", e.what());
        KillQuietly(index);
    }
    slot.busy = false;
    Leave();
}

void TweenStore::AdvanceRoot(uint32_t index, double seconds) {
    TweenSlot& slot = _slots[index];
    const uint32_t generation = slot.generation;
    // Locked before the delay is looked at, so loops, delay and relative mode are fixed from the
    // first update on.
    slot.locked = true;
    double step = seconds;
    if (slot.delay > 0.0) {
        slot.delay -= step;
        if (slot.delay > 0.0) return;
        // A delay of 0.25 with frames of 0.1 goes to 0.15, 0.05 and -0.05; the third frame then
        // plays 0.05 seconds, so no time is lost.
        step = -slot.delay;  // what is left of this frame after the delay ran out
        slot.delay = 0.0;
    }
    slot.busy = true;
    bool alive = true;
    if (!slot.started) {
        // The start value is read before OnPlay runs, so a change the callback makes to the target
        // doesn't alter it.
        Startup(slot);
        alive = Fire(slot.onPlay, index, generation);
    }
    const double total = slot.Total();
    if (alive) {
        // Time past the end is dropped: at 1.95 of 2 seconds, a step of 0.1 lands on 2 exactly.
        Goto(index, std::min(slot.position + step, total), index, generation);
        // Goto returns nothing, and the callbacks or setters it ran may have killed the root, so
        // its life is checked before OnUpdate.
        alive = RootAlive(index, generation) && Fire(slot.onUpdate, index, generation);
    }
    // Complete() from one of its own callbacks: carried out now that the step is through.
    if (alive && slot.completeRequested && !slot.Infinite()) {
        Goto(index, total, index, generation);
        alive = RootAlive(index, generation) && Fire(slot.onUpdate, index, generation);
    }
    if (alive && slot.position >= total) FinishRoot(index, generation);
    slot.busy = false;
    slot.completeRequested = false;
}

void TweenStore::FinishRoot(uint32_t index, uint32_t generation) {
    TweenSlot& slot = _slots[index];
    if (!Fire(slot.onComplete, index, generation)) return;  // the callback killed it already
    // Marked before OnKill runs, so the tween already counts as killed inside that callback.
    // Release comes last because the slot owns the function being called.
    slot.killed = true;
    if (slot.onKill) slot.onKill();
    Release(index);
}

// Runs the callback, if there is one, and tells whether the root outlived it. On false the caller
// must stop stepping. The root is tested even for a nested tween's callback, since the whole step
// hangs on it.
bool TweenStore::Fire(std::function<void()>& callback, uint32_t root, uint32_t rootGeneration) {
    if (callback) callback();
    return RootAlive(root, rootGeneration);
}

void TweenStore::Startup(TweenSlot& slot) {
    slot.started = true;
    // A sequence has no value of its own; its children start one by one in GotoChild.
    if (slot.isSequence) return;
    slot.from = Read(slot);
    if (slot.punch) {
        slot.to = slot.from;
    } else {
        // From 3 with a given 2, a relative tween ends at 5 and an absolute one at 2.
        slot.to = slot.relative ? slot.from + slot.given : slot.given;
    }
}

// A tweener just takes the position and writes its value; its OnUpdate and OnComplete are left to
// the caller. A sequence plays through what lies between, firing callbacks on the way.
void TweenStore::Goto(uint32_t index, double position, uint32_t root, uint32_t rootGeneration) {
    TweenSlot& slot = _slots[index];
    if (slot.isSequence) {
        GotoSequence(index, position, root, rootGeneration);
        return;
    }
    slot.position = position;
    Apply(slot);
}

// The value follows from the position alone, with nothing carried over from earlier steps. That is
// what lets a yoyo sequence play backwards and Settle jump to either end.
void TweenStore::Apply(TweenSlot& slot) {
    const LoopPoint point = Split(slot, slot.position);
    double fraction = slot.duration > 0.0 ? point.local / slot.duration : 1.0;
    // Flipped before easing, so the way back retraces the same curve: a quarter into loop 1 gives
    // the value at 0.75.
    if (slot.loopType == LoopType::Yoyo && point.loop % 2 == 1) fraction = 1.0 - fraction;
    const float e = EaseValue(slot.ease, static_cast<float>(fraction));
    if (slot.punch) {
        // Pinned at the end so the punched scale comes back to the bit.
        const float wave =
            fraction >= 1.0 ? 0.0f : static_cast<float>(PunchWave(e, slot.punchSwings, slot.elasticity));
        // The wave is an offset from the start: scale 1, punch 0.2 and a wave of -0.75 give 0.85.
        Write(slot, slot.from + glm::vec4(slot.punchVector * wave, 0.0f));
        return;
    }
    // from*(1-e) + to*e lands exactly on both ends, which from + (to-from)*e does not.
    glm::vec4 value = slot.from * (1.0f - e) + slot.to * e;
    // From 0 to 2, loop 3 adds 6 and so runs from 6 to 8.
    if (slot.loopType == LoopType::Incremental && point.loop > 0)
        value += (slot.to - slot.from) * static_cast<float>(point.loop);
    Write(slot, value);
}

void TweenStore::GotoSequence(uint32_t index, double position, uint32_t root, uint32_t rootGeneration) {
    TweenSlot& seq = _slots[index];
    const double length = seq.duration;
    const double previous = seq.position;
    // Stored before any callback runs, so Elapsed read inside one already gives the end of this
    // step.
    seq.position = position;
    const bool inclusive = !seq.entered;  // the very first step also fires what sits at time 0
    seq.entered = true;
    // A sequence of no length has everything at time 0; it runs once, until Settle clears entered.
    if (length <= 0.0) {
        if (inclusive) RunSpan(index, 0.0, 0.0, true, root, rootGeneration);
        return;
    }
    // In a yoyo of length 4, one second into loop 1 is 3 on the timeline.
    const bool yoyo = seq.loopType == LoopType::Yoyo;
    // Time on the timeline: odd yoyo loops run it backwards.
    auto timeline = [&](int64_t loop, double local) {
        return yoyo && loop % 2 == 1 ? length - local : local;
    };
    const LoopPoint from = Split(seq, previous);
    const LoopPoint to = Split(seq, position);

    if (from.loop == to.loop) {
        RunSpan(index, timeline(from.loop, from.local), timeline(to.loop, to.local), inclusive, root,
                rootGeneration);
        return;
    }
    // Finishes the old loop, then plays the later ones from their start. Each span stays within
    // one loop, because RunSpan knows timeline times but not loops.
    if (to.loop > from.loop) {
        if (!RunSpan(index, timeline(from.loop, from.local), timeline(from.loop, length), inclusive, root,
                     rootGeneration))
            return;
        // From loop 0 to loop 100 it resumes at loop 36. A yoyo keeps its direction, since that
        // comes from the loop's own number.
        for (int64_t loop = std::max(from.loop + 1, to.loop - MAX_LOOPS_PER_STEP); loop <= to.loop; ++loop) {
            // A Restart loop needs its children rewound first; a yoyo has no jump at the turn.
            if (!yoyo) Settle(index, false);
            const double end = loop == to.loop ? to.local : length;
            // A restarted loop meets time 0 anew, so a callback there fires again. At a yoyo's
            // turn the previous span has already fired it.
            if (!RunSpan(index, timeline(loop, 0.0), timeline(loop, end), !yoyo, root, rootGeneration))
                return;
        }
        return;
    }
    // Backwards across loops: only a nested sequence inside a yoyo sequence plays this way.
    if (!RunSpan(index, timeline(from.loop, from.local), timeline(from.loop, 0.0), false, root,
                 rootGeneration))
        return;
    for (int64_t loop = from.loop - 1; loop >= std::max(to.loop, from.loop - MAX_LOOPS_PER_STEP); --loop) {
        // Playing a Restart loop backwards begins at its end, so the children are put there first.
        if (!yoyo) Settle(index, true);
        const double end = loop == to.loop ? to.local : 0.0;
        if (!RunSpan(index, timeline(loop, length), timeline(loop, end), false, root, rootGeneration)) return;
    }
}

// Plays the items between two timeline times, forwards or backwards. Returns false once the root
// has been killed, and the caller must then stop.
bool TweenStore::RunSpan(uint32_t index, double from, double to, bool inclusive, uint32_t root,
                         uint32_t rootGeneration) {
    // A started sequence is locked, so its items cannot change while callbacks run.
    TweenSlot& seq = _slots[index];
    const size_t count = seq.items.size();
    if (to >= from) {
        for (size_t i = 0; i < count; ++i) {
            SequenceItem& item = seq.items[i];
            if (item.kind == SequenceItem::Kind::Callback) {
                // The start of a span is left out and its end counts: steps 1 to 2 and 2 to 3 fire
                // a callback at 2 once.
                const bool crossed =
                    (item.start > from && item.start <= to) || (inclusive && item.start == from);
                if (crossed && !Fire(item.callback, root, rootGeneration)) return false;
                continue;
            }
            if (to < item.start) continue;  // not reached yet
            // Capped at the item's span, so a step that jumps past the end still lands the child
            // exactly on it.
            const double local = std::min(to - item.start, item.span);
            const TweenSlot& child = _slots[item.child];
            // Already there, so no setter or callback runs again. At the end it is skipped only
            // once reachedEnd is set, or OnComplete would be missed.
            if (child.started && local == child.position && (local < item.span || child.reachedEnd)) continue;
            if (!GotoChild(item.child, local, root, rootGeneration)) return false;
        }
        return true;
    }
    // Items are undone in reverse, so where two tweens share a property the earlier one has the
    // last word.
    for (size_t i = count; i-- > 0;) {
        SequenceItem& item = seq.items[i];
        if (item.kind == SequenceItem::Kind::Callback) {
            // Mirror of the forward rule: going from 3 to 2 fires a callback at 2 but not one at
            // 3.
            const bool crossed = item.start >= to && item.start < from;
            if (crossed && !Fire(item.callback, root, rootGeneration)) return false;
            continue;
        }
        const TweenSlot& child = _slots[item.child];
        // A child that was not reached has moved nothing, so there is nothing to take back.
        if (!child.started) continue;
        // For an item at 1 with a span of 2, time 2.5 gives 1.5 and time 0.5 gives 0, the child's
        // start.
        const double local = std::clamp(to - item.start, 0.0, item.span);
        if (local < child.position && !GotoChild(item.child, local, root, rootGeneration)) return false;
    }
    return true;
}

bool TweenStore::GotoChild(uint32_t child, double local, uint32_t root, uint32_t rootGeneration) {
    TweenSlot& tween = _slots[child];
    if (!tween.started) {
        Startup(tween);
        if (!Fire(tween.onPlay, root, rootGeneration)) return false;
    }
    Goto(child, local, root, rootGeneration);
    if (!RootAlive(root, rootGeneration) || !Fire(tween.onUpdate, root, rootGeneration)) return false;
    // Leaving the end clears the mark, so OnComplete can run again when a later loop brings the
    // child back there.
    if (local < tween.Total()) {
        tween.reachedEnd = false;
        return true;
    }
    if (tween.reachedEnd) return true;
    tween.reachedEnd = true;
    return Fire(tween.onComplete, root, rootGeneration);
}

// Puts started children at their first or last position without firing any callbacks, though
// setters do run. They stay started, so the start value from the first loop is reused and
// GotoChild doesn't run OnPlay again.
void TweenStore::Settle(uint32_t index, bool atEnd) {
    TweenSlot& seq = _slots[index];
    const size_t count = seq.items.size();
    for (size_t n = 0; n < count; ++n) {
        // Same-property tweens overwrite one another: the one that acts last must be the one whose
        // value should stay, so rewinding runs backwards and settling at the end runs forwards.
        const SequenceItem& item = seq.items[atEnd ? n : count - 1 - n];
        if (item.kind != SequenceItem::Kind::Child) continue;
        TweenSlot& child = _slots[item.child];
        if (!child.started) continue;
        if (child.isSequence) {
            // The inner children are settled by the same rule first; clearing entered on a rewind
            // lets callbacks at the inner time 0 fire again.
            Settle(item.child, atEnd);
            child.position = atEnd ? child.Total() : 0.0;
            child.entered = atEnd;
        } else {
            child.position = atEnd ? child.Total() : 0.0;
            Apply(child);
        }
        child.reachedEnd = atEnd;
    }
}

// Packs every kind of value into a vec4, scalars in x, so Startup and Apply can use the same
// arithmetic for all of them.
glm::vec4 TweenStore::Read(const TweenSlot& slot) const {
    if (slot.transform) {
        const Transform& t = *slot.transform;
        switch (slot.property) {
            case TweenProperty::LocalPosition:
                return glm::vec4(t.LocalPosition(), 0.0f);
            case TweenProperty::LocalPositionX:
                return glm::vec4(t.LocalPosition().x, 0.0f, 0.0f, 0.0f);
            case TweenProperty::LocalPositionY:
                return glm::vec4(t.LocalPosition().y, 0.0f, 0.0f, 0.0f);
            case TweenProperty::LocalPositionZ:
                return glm::vec4(t.LocalPosition().z, 0.0f, 0.0f, 0.0f);
            case TweenProperty::LocalScale:
                return glm::vec4(t.LocalScale(), 0.0f);
            case TweenProperty::LocalScaleX:
                return glm::vec4(t.LocalScale().x, 0.0f, 0.0f, 0.0f);
            case TweenProperty::LocalScaleY:
                return glm::vec4(t.LocalScale().y, 0.0f, 0.0f, 0.0f);
            case TweenProperty::LocalScaleZ:
                return glm::vec4(t.LocalScale().z, 0.0f, 0.0f, 0.0f);
            case TweenProperty::Custom:
                break;
        }
    }
    switch (slot.value) {
        case TweenValue::Float:
            return glm::vec4(slot.getFloat(), 0.0f, 0.0f, 0.0f);
        case TweenValue::Vec3:
            return glm::vec4(slot.getVec3(), 0.0f);
        case TweenValue::Vec4:
            return slot.getVec4();
        case TweenValue::Alpha:
            // Alpha moves from the fourth channel to x, where Write expects a scalar.
            return glm::vec4(slot.getVec4().a, 0.0f, 0.0f, 0.0f);
    }
    return glm::vec4(0.0f);
}

// The reverse of Read; both must agree on where a property's value sits in the vec4.
void TweenStore::Write(TweenSlot& slot, const glm::vec4& value) {
    if (slot.transform) {
        Transform& t = *slot.transform;
        // Read afresh at every step, so a single-axis tween keeps the other axes as they are now,
        // and tweens on X and Y can run side by side.
        glm::vec3 position = t.LocalPosition();
        glm::vec3 scale = t.LocalScale();
        switch (slot.property) {
            case TweenProperty::LocalPosition:
                t.SetLocalPosition(glm::vec3(value));
                return;
            case TweenProperty::LocalPositionX:
                position.x = value.x;
                t.SetLocalPosition(position);
                return;
            case TweenProperty::LocalPositionY:
                position.y = value.x;
                t.SetLocalPosition(position);
                return;
            case TweenProperty::LocalPositionZ:
                position.z = value.x;
                t.SetLocalPosition(position);
                return;
            case TweenProperty::LocalScale:
                t.SetLocalScale(glm::vec3(value));
                return;
            case TweenProperty::LocalScaleX:
                scale.x = value.x;
                t.SetLocalScale(scale);
                return;
            case TweenProperty::LocalScaleY:
                scale.y = value.x;
                t.SetLocalScale(scale);
                return;
            case TweenProperty::LocalScaleZ:
                scale.z = value.x;
                t.SetLocalScale(scale);
                return;
            case TweenProperty::Custom:
                break;
        }
    }
    switch (slot.value) {
        case TweenValue::Float:
            slot.setFloat(value.x);
            return;
        case TweenValue::Vec3:
            slot.setVec3(glm::vec3(value));
            return;
        case TweenValue::Vec4:
            slot.setVec4(value);
            return;
        case TweenValue::Alpha: {
            glm::vec4 colour = slot.getVec4();  // the other channels may have changed meanwhile
            colour.a = value.x;
            slot.setVec4(colour);
            return;
        }
    }
}

}  // namespace engine::detail
