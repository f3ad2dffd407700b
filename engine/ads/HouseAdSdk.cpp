#include "engine/ads/HouseAdSdk.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace engine::ads {

HouseAdSdk::HouseAdSdk(Scene& scene, UiSystem& ui, FrameLoop& loop, Input& input, const Clock& clock,
                       std::function<float()> random, HouseAdSettings settings)
    : _ui(ui),
      _loop(loop),
      _input(input),
      _clock(clock),
      _random(std::move(random)),
      _settings(std::move(settings)),
      _views(std::make_unique<HouseAdViews>(scene, _settings)) {
    _closeClicks = _views->CloseButton().OnClick().Subscribe([this](const Unit&) {
        std::lock_guard lock(_mutex);
        _closePressed = true;
    });
    _loop.Add(FrameStage::Input, [this](float) { Tick(); });
}

HouseAdSdk::~HouseAdSdk() = default;

// ---------------------------------------------------------------------------------------------
// the SDK's calls, from any thread

void HouseAdSdk::Initialize(const std::string& appId) {
    std::lock_guard lock(_mutex);
    _appId = appId;
}

std::string HouseAdSdk::AppId() const {
    std::lock_guard lock(_mutex);
    return _appId;
}

AdHandle HouseAdSdk::Create(Kind kind, const std::string& unitId, const AdSize& size, AdPosition position) {
    std::lock_guard lock(_mutex);
    Record& record = _ads.emplace_back();
    record.handle = _nextHandle++;
    record.kind = kind;
    record.unitId = unitId;
    record.size = size;
    record.position = position;
    record.testAd = IsTestUnit(unitId);
    return record.handle;
}

AdHandle HouseAdSdk::CreateBanner(const std::string& unitId, const AdSize& size, AdPosition position) {
    return Create(Kind::Banner, unitId, size, position);
}

AdHandle HouseAdSdk::CreateInterstitial(const std::string& unitId) {
    return Create(Kind::Interstitial, unitId, AdSize{}, AdPosition::Bottom);
}

void HouseAdSdk::Load(Kind kind, AdHandle ad, const AdRequest& request) {
    std::lock_guard lock(_mutex);
    Record* record = Find(kind, ad);
    if (!record || (kind == Kind::Interstitial && ad == _cardUp)) return;
    record->state = State::Loading;
    record->loadEndsAt = _clock.Seconds() + _settings.loadDelaySeconds;
    const auto& devices = request.TestDevices();
    record->testAd = IsTestUnit(record->unitId) ||
                     std::find(devices.begin(), devices.end(), _settings.deviceId) != devices.end();
}

void HouseAdSdk::LoadBanner(AdHandle banner, const AdRequest& request) {
    Load(Kind::Banner, banner, request);
}

void HouseAdSdk::LoadInterstitial(AdHandle interstitial, const AdRequest& request) {
    Load(Kind::Interstitial, interstitial, request);
}

void HouseAdSdk::ShowBanner(AdHandle banner) {
    std::lock_guard lock(_mutex);
    if (Record* record = Find(Kind::Banner, banner)) record->hidden = false;
}

void HouseAdSdk::HideBanner(AdHandle banner) {
    std::lock_guard lock(_mutex);
    if (Record* record = Find(Kind::Banner, banner)) record->hidden = true;
}

void HouseAdSdk::Destroy(Kind kind, AdHandle ad) {
    std::lock_guard lock(_mutex);
    std::erase_if(_ads, [&](const Record& r) { return r.kind == kind && r.handle == ad; });
    // One destroyed while it shows leaves the screen at the next frame hook, without a closed event.
    if (_cardWanted == ad) _cardWanted = 0;
}

void HouseAdSdk::DestroyBanner(AdHandle banner) {
    Destroy(Kind::Banner, banner);
}

void HouseAdSdk::DestroyInterstitial(AdHandle interstitial) {
    Destroy(Kind::Interstitial, interstitial);
}

bool HouseAdSdk::IsInterstitialLoaded(AdHandle interstitial) const {
    std::lock_guard lock(_mutex);
    const Record* record = Find(Kind::Interstitial, interstitial);
    return record && record->state == State::Loaded;
}

void HouseAdSdk::ShowInterstitial(AdHandle interstitial) {
    std::lock_guard lock(_mutex);
    const Record* record = Find(Kind::Interstitial, interstitial);
    // Not loaded (yet, or any more), or another one up or on its way: nothing shows.
    if (!record || record->state != State::Loaded || _cardUp != 0 || _cardWanted != 0) return;
    _cardWanted = interstitial;
}

void HouseAdSdk::AddInterstitialClosedHandler(AdHandle interstitial, AdEventHandler handler) {
    std::lock_guard lock(_mutex);
    if (Record* record = Find(Kind::Interstitial, interstitial)) record->closed.push_back(std::move(handler));
}

bool HouseAdSdk::FullScreenAdShowing() const {
    std::lock_guard lock(_mutex);
    return _cardUp != 0 || _cardWanted != 0;
}

bool HouseAdSdk::IsTestAd(AdHandle ad) const {
    std::lock_guard lock(_mutex);
    for (const Record& record : _ads)
        if (record.handle == ad) return record.testAd;
    return false;
}

HouseAdSdk::Record* HouseAdSdk::Find(Kind kind, AdHandle ad) {
    for (Record& record : _ads)
        if (record.handle == ad && record.kind == kind) return &record;
    return nullptr;
}

const HouseAdSdk::Record* HouseAdSdk::Find(Kind kind, AdHandle ad) const {
    for (const Record& record : _ads)
        if (record.handle == ad && record.kind == kind) return &record;
    return nullptr;
}

bool HouseAdSdk::IsTestUnit(const std::string& unitId) const {
    const auto& units = _settings.testUnitIds;
    return std::find(units.begin(), units.end(), unitId) != units.end();
}

// ---------------------------------------------------------------------------------------------
// the frame hook, main thread

void HouseAdSdk::Tick() {
    const double now = _clock.Seconds();
    EndDueLoads(now);
    bool closing = false;
    {
        std::lock_guard lock(_mutex);
        closing = _closePressed;
        _closePressed = false;
    }
    if (closing && _cardShown != 0) Close();
    UpdateCard(now);
    UpdateBanner();
    UpdateRoom();
    // The game under the card stands still and hears nothing of the frame's presses or keys.
    const bool covered = _cardShown != 0;
    _loop.HoldFixedSteps(covered);
    if (covered) _input.TakeFrame();
}

void HouseAdSdk::EndDueLoads(double now) {
    std::lock_guard lock(_mutex);
    // In the order the ads were made, so a seed's draws come in the same order every run.
    for (Record& record : _ads) {
        if (record.state != State::Loading || now < record.loadEndsAt) continue;
        record.state = _random() < _settings.failureRate ? State::Failed : State::Loaded;
        // What a network's failure callback would say; nobody retries, so it is said once.
        if (record.state == State::Failed)
            Log::Info("HouseAds: the {0} of unit {1} failed to load",
                      record.kind == Kind::Banner ? "banner" : "interstitial", record.unitId);
    }
}

void HouseAdSdk::UpdateCard(double now) {
    AdHandle up = 0;
    bool testAd = false;
    {
        std::lock_guard lock(_mutex);
        if (_cardUp != 0 && !Find(Kind::Interstitial, _cardUp)) _cardUp = 0;  // destroyed while up
        if (_cardUp == 0 && _cardWanted != 0) {
            Record* record = Find(Kind::Interstitial, _cardWanted);
            if (record && record->state == State::Loaded) {
                record->state = State::Shown;  // spent: it shows once
                _cardUp = _cardWanted;
            }
            _cardWanted = 0;
        }
        up = _cardUp;
        if (const Record* record = Find(Kind::Interstitial, up)) testAd = record->testAd;
    }
    if (up != _cardShown) {
        if (up != 0) {
            _views->ShowCard(testAd);
            _cardShownAt = now;
        } else {
            _views->HideCard();
        }
        _cardShown = up;
    }
    if (_cardShown != 0 && !_views->CloseButtonShown() &&
        now - _cardShownAt >= _settings.closeButtonDelaySeconds)
        _views->ShowCloseButton();
}

void HouseAdSdk::Close() {
    const AdHandle ad = _cardShown;
    std::vector<AdEventHandler> handlers;
    {
        std::lock_guard lock(_mutex);
        if (_cardUp == ad) _cardUp = 0;
        if (const Record* record = Find(Kind::Interstitial, ad)) handlers = record->closed;
    }
    _views->HideCard();
    _cardShown = 0;
    if (handlers.empty()) return;
    // Copies: a handler may destroy its interstitial, and with it the SDK's list of handlers. The
    // main thread waits here, holding none of the SDK's state, so the handlers may call the SDK.
    _events.Run([ad, handlers = std::move(handlers)] {
        for (const AdEventHandler& handler : handlers) handler(ad, AdEventArgs{});
    });
}

void HouseAdSdk::UpdateBanner() {
    AdHandle shown = 0;
    AdPosition position = AdPosition::Bottom;
    float height = 0.0f;
    bool testAd = false;
    {
        std::lock_guard lock(_mutex);
        // The newest banner that can show is the one drawn.
        for (auto it = _ads.rbegin(); it != _ads.rend(); ++it) {
            if (it->kind != Kind::Banner || it->state != State::Loaded || it->hidden) continue;
            shown = it->handle;
            position = it->position;
            height = it->size.smart ? _settings.bannerHeight : it->size.height;
            testAd = it->testAd;
            break;
        }
    }
    // A full-screen ad covers the banner: it is not drawn meanwhile.
    if (_cardShown != 0) shown = 0;
    if (shown == 0) {
        if (_views->BannerShown()) _views->HideBanner();
    } else if (shown != _bannerShown || !_views->BannerShown()) {
        _views->ShowBanner(position, height, testAd);
    }
    _bannerShown = shown;
}

void HouseAdSdk::UpdateRoom() {
    float height = 0.0f;
    AdPosition position = AdPosition::Bottom;
    {
        std::lock_guard lock(_mutex);
        // The newest banner that may still show keeps its room, shown or hidden, so the screens do
        // not jump each time it hides for a card; one that failed gives the room back.
        for (auto it = _ads.rbegin(); it != _ads.rend(); ++it) {
            if (it->kind != Kind::Banner || it->state == State::Failed) continue;
            height = it->size.smart ? _settings.bannerHeight : it->size.height;
            position = it->position;
            break;
        }
    }
    const float pixels = height * _ui.FullWindowScale();
    if (position == AdPosition::Top)
        _ui.SetInsets(pixels, 0.0f);
    else
        _ui.SetInsets(0.0f, pixels);
}

}  // namespace engine::ads
