#pragma once
// An advertising SDK that writes down every call it gets, in order, as one line each
// ("CreateBanner(unit, SmartBanner, Bottom) -> 1"), and lets the test raise an interstitial's
// closed event from a thread of its own while the test thread waits, as the real SDKs hand it over.
// A shown interstitial (when `loaded`) counts as up until that close.
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdsSdk.h"

namespace game::test {

class RecordingSdk final : public engine::ads::AdsSdk {
  public:
    using AdHandle = engine::ads::AdHandle;

    void Initialize(const std::string& appId) override { Note("Initialize(" + appId + ")"); }
    AdHandle CreateBanner(const std::string& unitId, const engine::ads::AdSize& size,
                          engine::ads::AdPosition position) override {
        const AdHandle ad = Next();
        Note("CreateBanner(" + unitId + ", " + (size.smart ? "SmartBanner" : "Fixed") + ", " +
             std::string(engine::ads::AdPositionName(position)) + ") -> " + std::to_string(ad));
        return ad;
    }
    void LoadBanner(AdHandle banner, const engine::ads::AdRequest& request) override {
        Note("LoadBanner(" + std::to_string(banner) + ", " + Devices(request) + ")");
    }
    void ShowBanner(AdHandle banner) override { Note("ShowBanner(" + std::to_string(banner) + ")"); }
    void HideBanner(AdHandle banner) override { Note("HideBanner(" + std::to_string(banner) + ")"); }
    void DestroyBanner(AdHandle banner) override { Note("DestroyBanner(" + std::to_string(banner) + ")"); }
    AdHandle CreateInterstitial(const std::string& unitId) override {
        const AdHandle ad = Next();
        Note("CreateInterstitial(" + unitId + ") -> " + std::to_string(ad));
        return ad;
    }
    void LoadInterstitial(AdHandle ad, const engine::ads::AdRequest& request) override {
        Note("LoadInterstitial(" + std::to_string(ad) + ", " + Devices(request) + ")");
    }
    bool IsInterstitialLoaded(AdHandle) const override { return loaded; }
    void ShowInterstitial(AdHandle ad) override {
        Note("ShowInterstitial(" + std::to_string(ad) + ")");
        std::lock_guard lock(_mutex);
        if (loaded) _showing = true;
    }
    void DestroyInterstitial(AdHandle ad) override {
        Note("DestroyInterstitial(" + std::to_string(ad) + ")");
    }
    void AddInterstitialClosedHandler(AdHandle ad, engine::ads::AdEventHandler handler) override {
        Note("AddInterstitialClosedHandler(" + std::to_string(ad) + ")");
        std::lock_guard lock(_mutex);
        _handlers.push_back({ad, std::move(handler)});
    }
    bool FullScreenAdShowing() const override {
        std::lock_guard lock(_mutex);
        return _showing;
    }

    // Runs the closed handlers of the ad on a thread of their own; returns once they are done.
    std::thread::id RaiseClosed(AdHandle ad) {
        std::vector<engine::ads::AdEventHandler> handlers;
        {
            std::lock_guard lock(_mutex);
            _showing = false;
            for (auto& [owner, handler] : _handlers)
                if (owner == ad) handlers.push_back(handler);
        }
        std::thread::id ran;
        std::thread thread([&] {
            ran = std::this_thread::get_id();
            for (auto& handler : handlers) handler(ad, engine::ads::AdEventArgs{});
        });
        thread.join();
        return ran;
    }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        _calls.clear();
    }

  private:
    static std::string Devices(const engine::ads::AdRequest& request) {
        std::string out = "[";
        for (const std::string& d : request.TestDevices()) out += (out.size() > 1 ? "," : "") + d;
        return out + "]";
    }
    AdHandle Next() {
        std::lock_guard lock(_mutex);
        return _next++;
    }
    void Note(std::string call) {
        std::lock_guard lock(_mutex);
        _calls.push_back(std::move(call));
    }

  public:
    bool loaded = true;  // whether interstitials count as loaded (set before play)

  private:
    mutable std::mutex _mutex;
    bool _showing = false;
    AdHandle _next = 1;
    std::vector<std::string> _calls;
    std::vector<std::pair<AdHandle, engine::ads::AdEventHandler>> _handlers;
};

}  // namespace game::test
