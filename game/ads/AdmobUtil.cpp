#include "game/ads/AdmobUtil.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace game {

void AdmobUtil::Awake() {
    if (instance) return;  // one ad manager serves the whole application; later ones stay idle
    instance = this;
    Object().KeepAcrossLoads();
}

void AdmobUtil::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdmobUtil::InterstitialShow() {
    // No advertising SDK yet: the request is only written down.
    engine::Log::Info("AdmobUtil: interstitial requested (no ad SDK yet)");
}

}  // namespace game
