#pragma once
// The ad manager: a banner at the designer's screen position, shown whenever no interstitial is
// up, and an interstitial, shown on the revive with an advertisement (KVSurrogate::ShowAds calls
// InterstitialShow) and by a random draw when the application comes back from the background.
// After every close the interstitial is destroyed, a fresh one is requested and the banner shows
// again. No rewarded video.
//
// One instance serves the application: the first one woken registers in `instance` and prepares the
// ads; a later one registers nothing and every operation of it does nothing. The registration ends
// only when the registered instance is destroyed (with the application's scene).
//
// Needs on the scene, as services: engine::ads::AdsSdk (the SDK), engine::Clock (the stopwatch's
// time) and engine::Application (pause and resume); random draws come from the scene's shared
// source unless SetRandomSource says otherwise. Without an SDK it logs an error and shows nothing.
//
// Threads: main thread, except HandleInterstitialClosed and what it calls (InterstitialDestroy,
// RequestInterstitial, BannerViewShow), which run on the SDK's thread while the main thread waits
// for them (the hand-over engine::ads::AdsSdk promises), so they never run beside the main thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/ads/AdsSdk.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/core/Component.h"
#include "engine/core/Stopwatch.h"
#include "game/ads/AdmobKeys.h"

namespace engine {
class Clock;
}

namespace game {

class AdmobUtil : public engine::Component {
  public:
    static inline AdmobUtil* instance = nullptr;  // the registered ad manager; read by KVSurrogate.ShowAds

    // Designer-set.
    bool UseTestDevice = false;     // every request names TestDeviceAndroid as a test device
    bool UseTestAd = false;         // the test identifiers of Keys instead of the live ones
    std::string TestDeviceAndroid;  // the device identifier those requests name
    AdmobKeys Keys;

    std::unique_ptr<engine::ads::InterstitialAd> interstitial;  // the current interstitial, or none
    std::unique_ptr<engine::ads::BannerView> bannerView;        // the banner, or none

    void Awake() override;  // registers the first instance, initialises the SDK, prepares the ads
    void Start() override;  // shows the banner and starts the stopwatch
    void OnDestroy() override;

    void BannerViewShow();
    void BannerViewHide();
    void BannerDestory();  // no game code calls it
    void RequestBanner();
    // Hides the banner, then asks the SDK to show the interstitial; shows the banner again at once
    // when the SDK puts nothing up (the interstitial has not loaded).
    void InterstitialShow();
    void InterstitialDestroy();
    // The random rule: true when it showed an interstitial.
    bool RamdonInterstialShow(float durationMin, float ratio);
    void ResetInterstialTime();  // no game code calls it
    // From the application's pause listener: a resume tries the random rule.
    void OnApplicationPause(bool pauseStatus);

    // A uniform draw in 0..1 for the random rule (tests script it). Any time.
    void SetRandomSource(std::function<float()> random) { _random = std::move(random); }
    const engine::Stopwatch& InterstitialStopwatch() const { return _stopwatch; }

  private:
    bool Registered() const { return instance == this; }
    void RequestInterstitial();
    void HandleInterstitialClosed(engine::ads::AdHandle sender, const engine::ads::AdEventArgs& args);
    engine::ads::AdRequest BuildRequest() const;

    static inline bool _created = false;  // true once an instance has registered

    engine::ads::AdsSdk* _sdk = nullptr;
    const engine::Clock* _clock = nullptr;
    std::function<float()> _random;
    engine::Stopwatch _stopwatch;  // since the random rule last showed an interstitial, or the first frame
    int _pauseListener = 0;
};

}  // namespace game
