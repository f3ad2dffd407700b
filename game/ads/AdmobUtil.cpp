#include "game/ads/AdmobUtil.h"

#include "engine/core/Log.h"

namespace game {

void AdmobUtil::Awake() {
    if (!instance) instance = this;
}

void AdmobUtil::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdmobUtil::InterstitialShow() {
    // No advertising SDK yet: the request is only written down.
    engine::Log::Info("AdmobUtil: interstitial requested (no ad SDK yet)");
}

}  // namespace game
