#include "game/camera/OrthoCameraFocus.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameTrace.h"

namespace game {

namespace {
constexpr int PULSE_LOOPS = 2;  // out to the focus size, then back
}

void OrthoCameraFocus::Start() {
    _camera = Object().GetComponent<engine::Camera>();
    if (!_camera) {
        engine::Log::Warning("OrthoCameraFocus on {0}: no camera, no zoom pulse", Object().Name());
        return;
    }
    resetSize = _camera->OrthographicSize();
}

void OrthoCameraFocus::PlayFocus() {
    engine::TweenManager* tweens = GetScene().GetService<engine::TweenManager>();
    if (!_camera || !tweens) return;
    engine::Camera* camera = _camera;
    // Every pulse starts from the rest size. The tween reads its start value before its play callback
    // runs, and an earlier pulse still running would leave the new one starting (and ending) away from
    // rest, so the zoom would creep; stop it and set the rest size first.
    tweens->KillAll(camera);
    camera->SetOrthographicSize(resetSize);
    tweens
        ->To([camera] { return camera->OrthographicSize(); },
             [camera](float size) { camera->SetOrthographicSize(size); }, FocusSize, Duration)
        .SetLoops(PULSE_LOOPS, engine::LoopType::Yoyo)
        .SetTarget(camera)
        .OnPlay([this] { _camera->SetOrthographicSize(resetSize); });
    Trace(GetScene(), "camera", [&] { return nlohmann::json{{"action", "focus"}, {"size", FocusSize}}; });
}

}  // namespace game
