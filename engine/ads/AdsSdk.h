#pragma once
// The advertising SDK as the game sees it: initialise with the app's identifier, then banners (a
// strip at the top or bottom of the screen) and interstitials (full-screen ads), each made for an
// ad unit, loaded with an AdRequest, shown, hidden and destroyed through the handle the SDK gave.
// BannerView and InterstitialAd wrap the handles for callers. The desktop and browser builds put
// HouseAdSdk behind this; a phone build puts an adapter of the platform's real SDK behind it.
//
// What every implementation (a real SDK's adapter included) must provide:
//   - Every call may come from the main thread or from a closed handler on the SDK's own thread,
//     and must be safe from both (the SDK's state under a lock of its own). Calls never block on the
//     network: loading goes on in the background and ends in the loaded or failed state.
//   - A handle the SDK does not know (destroyed, never made, 0) is ignored by every call.
//   - Loading is not retried by the SDK. ShowInterstitial shows only a loaded interstitial that has
//     not been shown yet, and only while no other full-screen ad is up; otherwise it does nothing.
//     A shown interstitial is spent: after its close it stays unloaded until loaded again.
//   - A banner shows once loaded unless hidden (HideBanner/ShowBanner switch that at any time); it is
//     not drawn while a full-screen ad covers the screen. The room the banner takes at its edge is
//     kept off the game's screens (UiSystem::SetInsets) while the banner exists, so it never
//     covers the score, the coins, the sound switch or a button.
//   - While an interstitial is up, the game underneath is held as a phone holds an app under a
//     full-screen ad: no fixed step runs (FrameLoop::HoldFixedSteps; the ball stands still) and the
//     frame's presses and keys never reach the game (Input::TakeFrame); timers, routines, tweens and
//     drawing go on.
//   - The closed event of an interstitial is raised on the SDK's own thread, once per close, to
//     the handlers added for it. The handlers run while the main thread waits for them at a fixed
//     point of its frame (the SDK's frame hook), never beside game logic: whatever a handler touches
//     of the game is ordered with the main thread by that hand-over, and a seed's run keeps its
//     timing in frames. A handler may call the SDK; it must not wait for the main thread.
//   - Ad and test identifiers come from the caller (the scene's settings); none is built in.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ads/AdPosition.h"
#include "engine/ads/AdRequest.h"
#include "engine/ads/AdSize.h"

namespace engine::ads {

using AdHandle = uint32_t;  // 0 is no ad

// What an ad event says beyond its sender: nothing yet for a close.
struct AdEventArgs {};
using AdEventHandler = std::function<void(AdHandle sender, const AdEventArgs& args)>;

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;

    virtual void Initialize(const std::string& appId) = 0;

    virtual AdHandle CreateBanner(const std::string& unitId, const AdSize& size, AdPosition position) = 0;
    virtual void LoadBanner(AdHandle banner, const AdRequest& request) = 0;
    virtual void ShowBanner(AdHandle banner) = 0;
    virtual void HideBanner(AdHandle banner) = 0;
    virtual void DestroyBanner(AdHandle banner) = 0;

    virtual AdHandle CreateInterstitial(const std::string& unitId) = 0;
    virtual void LoadInterstitial(AdHandle interstitial, const AdRequest& request) = 0;
    virtual bool IsInterstitialLoaded(AdHandle interstitial) const = 0;
    virtual void ShowInterstitial(AdHandle interstitial) = 0;
    virtual void DestroyInterstitial(AdHandle interstitial) = 0;
    // Called on the SDK's own thread at every close of that interstitial (see above).
    virtual void AddInterstitialClosedHandler(AdHandle interstitial, AdEventHandler handler) = 0;

    // Whether a full-screen ad covers the game now.
    virtual bool FullScreenAdShowing() const = 0;
};

}  // namespace engine::ads
