#include "game/core/KVStableSetting.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"

namespace game {

void KVStableSetting::Awake() {
    if (auto* app = GetScene().GetService<engine::Application>()) {
        app->SetTargetFrameRate(TARGET_FRAME_RATE);
        app->SetVSync(false);
        app->SetAntiAliasing(0);
        app->SetSleepTimeout(engine::Application::SLEEP_NEVER);
    }
    // TODO(tween): reserve TWEEN_CAPACITY tweens and SEQUENCE_CAPACITY sequences through the
    // scene's tween manager once engine/tween has landed.
}

}  // namespace game
