#include "game/ads/AdmobUtil.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace game {

void AdmobUtil::Awake() {
    if (_created) return;  // a later instance registers nothing and prepares no ads
    Object().KeepAcrossLoads();
    _created = true;
    instance = this;
    engine::Scene& scene = GetScene();
    _sdk = scene.GetService<engine::ads::AdsSdk>();
    _clock = scene.GetService<engine::Clock>();
    _stopwatch.SetClock(_clock);
    if (!_random) _random = [&scene] { return scene.GetRandom().Value(); };
    if (auto* app = scene.GetService<engine::Application>())
        _pauseListener = app->AddPauseListener([this](bool paused) { OnApplicationPause(paused); });

    engine::Log::Info("Awake: UseTestAds:{0}  ", UseTestAd);
    if (!_clock) engine::Log::Error("AdmobUtil: no clock in the scene; the stopwatch stands at zero");
    if (!_sdk) {
        engine::Log::Error("AdmobUtil: no advertising SDK in the scene; no ad is shown");
        return;
    }
    _sdk->Initialize(UseTestAd ? Keys.AndroidTestAppId : Keys.AndroidAppId);
    RequestBanner();
    BannerViewHide();  // until the first frame
    RequestInterstitial();
}

void AdmobUtil::Start() {
    if (!Registered()) return;
    BannerViewShow();
    _stopwatch.Start();
}

void AdmobUtil::OnDestroy() {
    if (!Registered()) return;
    if (auto* app = GetScene().GetService<engine::Application>()) app->RemovePauseListener(_pauseListener);
    // The application is ending: the SDK forgets our ads (and the close handler that points here).
    if (interstitial) interstitial->Destroy();
    if (bannerView) bannerView->Destroy();
    interstitial.reset();
    bannerView.reset();
    instance = nullptr;
    _created = false;
}

engine::ads::AdRequest AdmobUtil::BuildRequest() const {
    engine::ads::AdRequest::Builder builder;
    if (UseTestDevice) builder.AddTestDevice(TestDeviceAndroid);
    return builder.Build();
}

void AdmobUtil::BannerViewShow() {
    if (!bannerView) return;
    engine::Log::Info("Banner View Show");
    bannerView->Show();
}

void AdmobUtil::BannerViewHide() {
    if (!bannerView) return;
    engine::Log::Info("Banner View Hide");
    bannerView->Hide();
}

void AdmobUtil::BannerDestory() {
    if (!bannerView) return;
    engine::Log::Info("Admob Banner Destroy");
    bannerView->Destroy();
}

void AdmobUtil::RequestBanner() {
    if (!Registered() || !_sdk) return;
    const std::string& unit = UseTestAd ? Keys.AndroidTestBannerId : Keys.AndroidBannerId;
    bannerView = std::make_unique<engine::ads::BannerView>(*_sdk, unit, engine::ads::AdSize::SmartBanner(),
                                                           Keys.BannerPosition);
    bannerView->LoadAd(BuildRequest());
}

void AdmobUtil::RequestInterstitial() {
    if (!Registered() || !_sdk) return;
    const std::string& unit = UseTestAd ? Keys.AndroidTestInterstitialId : Keys.AndroidInterstitialId;
    interstitial = std::make_unique<engine::ads::InterstitialAd>(*_sdk, unit);
    interstitial->LoadAd(BuildRequest());
    interstitial->OnAdClosed([this](engine::ads::AdHandle sender, const engine::ads::AdEventArgs& args) {
        HandleInterstitialClosed(sender, args);
    });
}

void AdmobUtil::InterstitialShow() {
    BannerViewHide();
    if (!interstitial) return;
    engine::Log::Info("Interstitial Show");
    interstitial->Show();  // the SDK shows it only once it has loaded
    // Nothing came up (not loaded, or failed for good): no close will bring the banner back, and the
    // banner is shown whenever no interstitial is up.
    if (_sdk && !_sdk->FullScreenAdShowing()) BannerViewShow();
}

void AdmobUtil::InterstitialDestroy() {
    if (!Registered()) return;
    if (interstitial) {
        engine::Log::Info("Interstitial Destroy");
        interstitial->Destroy();
    }
    RequestInterstitial();
    BannerViewShow();
}

void AdmobUtil::HandleInterstitialClosed(engine::ads::AdHandle, const engine::ads::AdEventArgs&) {
    // On the SDK's thread: only logs and SDK calls from here on.
    InterstitialDestroy();
}

bool AdmobUtil::RamdonInterstialShow(float durationMin, float ratio) {
    if (!Registered()) return false;
    const engine::TimeSpan elapsed = _stopwatch.Elapsed();
    // The fields of the time span, not its totals: an hour and a minute reads as one minute.
    engine::Log::Info("経過時間:{0}", elapsed.Seconds());
    if (static_cast<float>(elapsed.Minutes()) < durationMin) return false;
    const float draw = _random ? _random() : 0.0f;
    if (draw <= ratio) return false;
    engine::Log::Info("インターステシャル表示");
    InterstitialShow();
    _stopwatch.Stop();
    _stopwatch.Reset();
    _stopwatch.Start();
    return true;
}

void AdmobUtil::ResetInterstialTime() {
    if (!Registered()) return;
    _stopwatch.Reset();
    _stopwatch.Start();
}

void AdmobUtil::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus) return;
    RamdonInterstialShow(1.0f, 0.3f);
}

}  // namespace game
