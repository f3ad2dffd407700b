#pragma once
// A banner made on an SDK for one ad unit, at a size and a screen position. Destroy removes it from
// the SDK; the handle object itself asks nothing of the SDK when it goes, so it may outlive the
// SDK (the SDK must outlive every call made through it). Thread: as AdsSdk.
#include <string>

#include "engine/ads/AdsSdk.h"

namespace engine::ads {

class BannerView {
  public:
    BannerView(AdsSdk& sdk, const std::string& unitId, const AdSize& size, AdPosition position)
        : _sdk(sdk), _handle(sdk.CreateBanner(unitId, size, position)) {}
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request) { _sdk.LoadBanner(_handle, request); }
    void Show() { _sdk.ShowBanner(_handle); }
    void Hide() { _sdk.HideBanner(_handle); }
    void Destroy() { _sdk.DestroyBanner(_handle); }

    AdHandle Handle() const { return _handle; }

  private:
    AdsSdk& _sdk;
    const AdHandle _handle;
};

}  // namespace engine::ads
