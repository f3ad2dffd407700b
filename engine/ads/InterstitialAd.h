#pragma once
// An interstitial made on an SDK for one ad unit. Show asks the SDK to show it; the SDK shows it
// only once loaded (a show before that shows nothing). The closed handlers run on the SDK's own
// thread (AdsSdk says when). Like BannerView, the object asks nothing of the SDK when it goes.
#include <string>
#include <utility>

#include "engine/ads/AdsSdk.h"

namespace engine::ads {

class InterstitialAd {
  public:
    InterstitialAd(AdsSdk& sdk, const std::string& unitId)
        : _sdk(sdk), _handle(sdk.CreateInterstitial(unitId)) {}
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request) { _sdk.LoadInterstitial(_handle, request); }
    bool IsLoaded() const { return _sdk.IsInterstitialLoaded(_handle); }
    void Show() { _sdk.ShowInterstitial(_handle); }
    void Destroy() { _sdk.DestroyInterstitial(_handle); }
    void OnAdClosed(AdEventHandler handler) {
        _sdk.AddInterstitialClosedHandler(_handle, std::move(handler));
    }

    AdHandle Handle() const { return _handle; }

  private:
    AdsSdk& _sdk;
    const AdHandle _handle;
};

}  // namespace engine::ads
