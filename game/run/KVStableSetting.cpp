#include "game/run/KVStableSetting.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace game {

void KVStableSetting::Awake() {
    if (auto* app = GetScene().GetService<engine::Application>()) {
        app->SetTargetFrameRate(TARGET_FRAME_RATE);
        app->SetVSync(false);
        app->SetAntiAliasing(0);
        app->SetSleepTimeout(engine::Application::SLEEP_NEVER);
    }
    // Reserved now so that no tween of a run has to grow the store mid-game.
    if (auto* tweens = GetScene().GetService<engine::TweenManager>())
        tweens->SetCapacity(TWEEN_CAPACITY, SEQUENCE_CAPACITY);
}

}  // namespace game
