#pragma once
// The advertising SDK of the desktop and browser builds: no ad network, only the game's own house
// ads, behaving as a network's would. A load ends after the settings' delay on the SDK's clock and
// fails with the settings' chance (a draw of the SDK's random source below it); the banner is a
// strip at the top or bottom edge and the interstitial a full-screen card promoting the game, both
// marked "Test Ad" for test units and test devices (HouseAdViews draws them). The card's close
// button shows after the settings' delay; a press on it closes the card and raises the closed event
// on the SDK's own thread (AdEventThread; in the browser, which has one thread, the frame hook runs
// it in place). Everything AdsSdk promises holds here, the hand-over of that event too.
//
// Ownership: made at set-up on a scene with a UiSystem (it makes its views on the scene and adds its
// frame hook to the loop; neither is ever removed), and destroyed before the scene, the loop, the
// input, the clock and the random source it was given. Its event thread goes with it.
// Threads: the AdsSdk calls from any thread (one lock guards the SDK's state); Tick, the views and
// the random source on the main thread only.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/ads/AdEventThread.h"
#include "engine/ads/AdsSdk.h"
#include "engine/ads/HouseAdSettings.h"
#include "engine/ads/HouseAdViews.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Clock;
class FrameLoop;
class Input;
class Scene;
class UiSystem;
}  // namespace engine

namespace engine::ads {

class HouseAdSdk final : public AdsSdk {
  public:
    // random: a uniform draw in 0..1 for each load that ends. The hook goes into FrameStage::Input:
    // add it after the UI bridge, so the frame's presses have reached the card first.
    HouseAdSdk(Scene& scene, UiSystem& ui, FrameLoop& loop, Input& input, const Clock& clock,
               std::function<float()> random, HouseAdSettings settings);
    ~HouseAdSdk() override;
    HouseAdSdk(const HouseAdSdk&) = delete;
    HouseAdSdk& operator=(const HouseAdSdk&) = delete;

    void Initialize(const std::string& appId) override;
    AdHandle CreateBanner(const std::string& unitId, const AdSize& size, AdPosition position) override;
    void LoadBanner(AdHandle banner, const AdRequest& request) override;
    void ShowBanner(AdHandle banner) override;
    void HideBanner(AdHandle banner) override;
    void DestroyBanner(AdHandle banner) override;
    AdHandle CreateInterstitial(const std::string& unitId) override;
    void LoadInterstitial(AdHandle interstitial, const AdRequest& request) override;
    bool IsInterstitialLoaded(AdHandle interstitial) const override;
    void ShowInterstitial(AdHandle interstitial) override;
    void DestroyInterstitial(AdHandle interstitial) override;
    void AddInterstitialClosedHandler(AdHandle interstitial, AdEventHandler handler) override;
    bool FullScreenAdShowing() const override;

    // The frame hook (main thread): ends the loads that are due, shows and hides the strip and the
    // card, shows the close button when its time comes, holds or frees the game underneath, keeps
    // the UI's insets, and on a close raises the closed event and waits for its handlers.
    void Tick();

    const HouseAdSettings& Settings() const { return _settings; }
    const HouseAdViews& Views() const { return *_views; }
    std::string AppId() const;
    // Whether the ad is a test ad (its unit or its last request said so); false for unknown ones.
    bool IsTestAd(AdHandle ad) const;

  private:
    enum class Kind { Banner, Interstitial };
    enum class State { Created, Loading, Loaded, Failed, Shown };
    struct Record {
        AdHandle handle = 0;
        Kind kind = Kind::Banner;
        std::string unitId;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
        State state = State::Created;
        double loadEndsAt = 0.0;
        bool testAd = false;
        bool hidden = false;  // banners: HideBanner was the last word
        std::vector<AdEventHandler> closed;
    };

    AdHandle Create(Kind kind, const std::string& unitId, const AdSize& size, AdPosition position);
    void Load(Kind kind, AdHandle ad, const AdRequest& request);
    void Destroy(Kind kind, AdHandle ad);
    Record* Find(Kind kind, AdHandle ad);
    const Record* Find(Kind kind, AdHandle ad) const;
    bool IsTestUnit(const std::string& unitId) const;
    void EndDueLoads(double now);
    void UpdateBanner();
    void UpdateCard(double now);
    void UpdateRoom();
    void Close();

    UiSystem& _ui;
    FrameLoop& _loop;
    Input& _input;
    const Clock& _clock;
    std::function<float()> _random;
    const HouseAdSettings _settings;
    std::unique_ptr<HouseAdViews> _views;
    Subscription _closeClicks;

    // The SDK's state, under _mutex.
    mutable std::mutex _mutex;
    std::string _appId;
    AdHandle _nextHandle = 1;
    std::vector<Record> _ads;
    AdHandle _cardWanted = 0;  // asked to show, shown at the next Tick
    AdHandle _cardUp = 0;      // the card shows it
    bool _closePressed = false;

    // Main thread only: what the views show now.
    AdHandle _bannerShown = 0;
    AdHandle _cardShown = 0;
    double _cardShownAt = 0.0;

    AdEventThread _events;  // last: gone first, before anything its job could touch
};

}  // namespace engine::ads
