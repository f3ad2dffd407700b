/*
 * Taps a fixed window point once every _period frames: Start subscribes to the scheduler's
 * per-update stream, and AfterUpdate picks the frames in which to inject a press and release.
 */
#include "apps/engine-demo/DemoAutoTap.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/reactive/ReactiveScheduler.h"

namespace demo {

void DemoAutoTap::Start() {
    auto* scheduler = GetScene().GetService<engine::ReactiveScheduler>();
    if (!scheduler || _period <= 0) {
        engine::Log::Warning("Auto tap: no reactive scheduler or no period, no taps");
        return;
    }
    _frames = scheduler->EveryUpdate().Subscribe([this](const engine::Unit&) { AfterUpdate(); });
}

void DemoAutoTap::AfterUpdate() {
    // Injected input becomes the next frame's: inject one frame ahead of the tap.
    const int64_t next = GetScene().GetTime().frameCount + 1;
    // With a period of 90, the update of frame 89 has next = 90 and injects there.
    if (next % _period != 0) return;
    auto* input = GetScene().GetService<engine::Input>();
    if (!input) return;
    input->InjectPointerDown(_at.x, _at.y);
    input->InjectPointerUp(_at.x, _at.y);
}

}  // namespace demo
