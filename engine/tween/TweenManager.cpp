/*
 * Builds tweens: takes a slot from the TweenStore, fills in how its value is read, written and
 * ended, and returns a handle of index and generation. Generic tweens keep callables in the slot;
 * transform tweens keep a transform pointer and a property instead. Playing is left to the store,
 * which Update drives, either from the frame loop after Attach or from a direct call. No start
 * value is read here; that waits until the tween starts.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenStore.h"

namespace engine {

using detail::TweenProperty;
using detail::TweenSlot;
using detail::TweenValue;

namespace {

// Common first half of tween creation. The caller gets the slot, to add its access to the value,
// and the index through the out parameter, to make the handle.
TweenSlot& MakeTweener(detail::TweenStore& store, uint32_t& index, TweenValue value, const glm::vec4& end,
                       float seconds) {
    index = store.Acquire(false);
    TweenSlot& slot = store.At(index);
    slot.value = value;
    slot.given = end;
    // A negative length becomes 0, which Split and Apply treat as a tween already at its end.
    slot.duration = std::max(seconds, 0.0f);
    return slot;
}

}  // namespace

TweenManager::TweenManager(size_t tweens, size_t sequences) : _store(std::make_unique<detail::TweenStore>()) {
    SetCapacity(tweens, sequences);
}

// Defaulted here, not in the header: unique_ptr needs the full TweenStore type to delete it.
TweenManager::~TweenManager() = default;

void TweenManager::SetCapacity(size_t tweens, size_t sequences) {
    _store->Reserve(tweens, sequences);
}
size_t TweenManager::TweenCapacity() const {
    return _store->TweenCapacity();
}
size_t TweenManager::SequenceCapacity() const {
    return _store->SequenceCapacity();
}
size_t TweenManager::ActiveTweens() const {
    return _store->LiveTweens();
}
size_t TweenManager::ActiveSequences() const {
    return _store->LiveSequences();
}
void TweenManager::SetDefaultEase(Ease ease) {
    _store->SetDefaultEase(ease);
}

void TweenManager::Attach(FrameLoop& loop) {
    // A second registration would advance the tweens twice per frame.
    if (_attached) {
        Log::Warning("TweenManager is already attached to a frame loop");
        return;
    }
    _attached = true;
    // The lambda keeps a bare this, so the manager must still exist whenever the loop runs the
    // stage.
    loop.Add(FrameStage::Tweens, [this](float seconds) { Update(seconds); });
}

void TweenManager::Update(float seconds) {
    _store->Update(seconds);
}

// Pairs the index with the slot's present generation, so it has to run while the new tween still
// holds the slot.
Tween TweenManager::Handle(uint32_t index) {
    return Tween(this, index, _store->At(index).generation);
}

Tween TweenManager::To(std::function<float()> get, std::function<void(float)> set, float end, float seconds) {
    // Checked before a slot is taken, so a refused call leaves the store as it was. Calling an
    // empty std::function later would throw.
    if (!get || !set) {
        Log::Warning("TweenManager: a tween needs both a getter and a setter");
        return {};
    }
    // A scalar end travels in x of the vec4; Read and Write use the same place.
    uint32_t index = 0;
    TweenSlot& slot =
        MakeTweener(*_store, index, TweenValue::Float, glm::vec4(end, 0.0f, 0.0f, 0.0f), seconds);
    slot.getFloat = std::move(get);
    slot.setFloat = std::move(set);
    return Handle(index);
}

Tween TweenManager::To(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                       const glm::vec3& end, float seconds) {
    if (!get || !set) {
        Log::Warning("TweenManager: a tween needs both a getter and a setter");
        return {};
    }
    uint32_t index = 0;
    // The value kind must match the pair of callables filled in below, because Read and Write
    // choose the pair by it.
    TweenSlot& slot = MakeTweener(*_store, index, TweenValue::Vec3, glm::vec4(end, 0.0f), seconds);
    slot.getVec3 = std::move(get);
    slot.setVec3 = std::move(set);
    return Handle(index);
}

Tween TweenManager::To(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                       const glm::vec4& end, float seconds) {
    if (!get || !set) {
        Log::Warning("TweenManager: a tween needs both a getter and a setter");
        return {};
    }
    uint32_t index = 0;
    TweenSlot& slot = MakeTweener(*_store, index, TweenValue::Vec4, end, seconds);
    slot.getVec4 = std::move(get);
    slot.setVec4 = std::move(set);
    return Handle(index);
}

Tween TweenManager::ToAlpha(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                            float alpha, float seconds) {
    if (!get || !set) {
        Log::Warning("TweenManager: a tween needs both a getter and a setter");
        return {};
    }
    uint32_t index = 0;
    TweenSlot& slot =
        MakeTweener(*_store, index, TweenValue::Alpha, glm::vec4(alpha, 0.0f, 0.0f, 0.0f), seconds);
    // Uses the same vec4 callables as the colour overload; the Alpha kind makes Read take one
    // channel and Write change one.
    slot.getVec4 = std::move(get);
    slot.setVec4 = std::move(set);
    return Handle(index);
}

namespace {

// The transform pointer makes Read and Write go by property instead of by callables. It is stored
// bare and dereferenced at every step, and it also serves as the KillAll target.
uint32_t TransformTween(detail::TweenStore& store, Transform& transform, TweenProperty property,
                        TweenValue value, const glm::vec4& end, float seconds) {
    uint32_t index = 0;
    TweenSlot& slot = MakeTweener(store, index, value, end, seconds);
    slot.transform = &transform;
    slot.property = property;
    slot.target = &transform;
    return index;
}

glm::vec4 Scalar(float value) {
    return glm::vec4(value, 0.0f, 0.0f, 0.0f);
}

}  // namespace

Tween TweenManager::LocalMove(Transform& transform, const glm::vec3& end, float seconds) {
    return Handle(TransformTween(*_store, transform, TweenProperty::LocalPosition, TweenValue::Vec3,
                                 glm::vec4(end, 0.0f), seconds));
}
Tween TweenManager::LocalMoveX(Transform& transform, float x, float seconds) {
    return Handle(TransformTween(*_store, transform, TweenProperty::LocalPositionX, TweenValue::Float,
                                 Scalar(x), seconds));
}
Tween TweenManager::LocalMoveY(Transform& transform, float y, float seconds) {
    return Handle(TransformTween(*_store, transform, TweenProperty::LocalPositionY, TweenValue::Float,
                                 Scalar(y), seconds));
}
Tween TweenManager::LocalMoveZ(Transform& transform, float z, float seconds) {
    return Handle(TransformTween(*_store, transform, TweenProperty::LocalPositionZ, TweenValue::Float,
                                 Scalar(z), seconds));
}
Tween TweenManager::LocalScale(Transform& transform, const glm::vec3& end, float seconds) {
    return Handle(TransformTween(*_store, transform, TweenProperty::LocalScale, TweenValue::Vec3,
                                 glm::vec4(end, 0.0f), seconds));
}
Tween TweenManager::LocalScale(Transform& transform, float uniform, float seconds) {
    // Goes through the vec3 overload: 2 becomes (2, 2, 2).
    return LocalScale(transform, glm::vec3(uniform), seconds);
}
Tween TweenManager::LocalScaleX(Transform& transform, float x, float seconds) {
    return Handle(TransformTween(*_store, transform, TweenProperty::LocalScaleX, TweenValue::Float, Scalar(x),
                                 seconds));
}
Tween TweenManager::LocalScaleY(Transform& transform, float y, float seconds) {
    return Handle(TransformTween(*_store, transform, TweenProperty::LocalScaleY, TweenValue::Float, Scalar(y),
                                 seconds));
}
Tween TweenManager::LocalScaleZ(Transform& transform, float z, float seconds) {
    return Handle(TransformTween(*_store, transform, TweenProperty::LocalScaleZ, TweenValue::Float, Scalar(z),
                                 seconds));
}

namespace {

// The zero end passed on goes unused, since Startup sets the end of a punch to its start. The
// swing count is vibrato times seconds, cut to a whole number: 10 over 0.55 s gives 5, while 10
// over 0.15 s gives 1 and is raised to 2.
uint32_t Punch(detail::TweenStore& store, Transform& transform, TweenProperty property,
               const glm::vec3& punch, float seconds, int vibrato, float elasticity) {
    const uint32_t index =
        TransformTween(store, transform, property, TweenValue::Vec3, glm::vec4(0.0f), seconds);
    TweenSlot& slot = store.At(index);
    slot.punch = true;
    slot.punchVector = punch;
    // Swings over the whole tween: at least out and back.
    slot.punchSwings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * std::max(seconds, 0.0f)));
    // Held to 0..1, so an inward swing can't exceed its own falling amplitude.
    slot.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return index;
}

}  // namespace

Tween TweenManager::PunchScale(Transform& transform, const glm::vec3& punch, float seconds, int vibrato,
                               float elasticity) {
    return Handle(Punch(*_store, transform, TweenProperty::LocalScale, punch, seconds, vibrato, elasticity));
}

Tween TweenManager::PunchPosition(Transform& transform, const glm::vec3& punch, float seconds, int vibrato,
                                  float elasticity) {
    return Handle(
        Punch(*_store, transform, TweenProperty::LocalPosition, punch, seconds, vibrato, elasticity));
}

Sequence TweenManager::CreateSequence() {
    const uint32_t index = _store->Acquire(true);
    // Built directly, since Handle returns a plain Tween without Append and Join.
    return Sequence(this, index, _store->At(index).generation);
}

int TweenManager::KillAll(const void* target, bool complete) {
    return _store->KillAll(target, false, complete);
}

int TweenManager::KillAll() {
    // The true flag asks for all targets, so the null is not a target to match; tweens end where
    // they stand, without completing.
    return _store->KillAll(nullptr, true, false);
}

}  // namespace engine
