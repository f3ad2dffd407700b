#pragma once
// The ad manager. For now it only registers itself and logs the interstitial requests; the
// advertising SDK comes later. The first instance registers in `instance`.
#include "engine/core/Component.h"

namespace game {

class AdmobUtil : public engine::Component {
  public:
    static inline AdmobUtil* instance = nullptr;  // the registered ad manager, or null

    void Awake() override;
    void OnDestroy() override;

    void InterstitialShow();
};

}  // namespace game
