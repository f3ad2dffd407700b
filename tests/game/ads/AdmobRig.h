#pragma once
// One ad manager on a scene of its own with the services it reaches for: an SDK (recording, or the
// one a test gives), a clock the test sets, the application's pause and resume, and scripted random
// draws (counted; 0.5 once the script runs out). Play() wakes it and runs the first frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/ads/AdmobUtil.h"
#include "tests/engine/core/ManualClock.h"
#include "tests/engine/core/ScriptedDraws.h"
#include "tests/game/ads/RecordingSdk.h"

namespace game::test {

inline AdmobKeys TestKeys() {
    AdmobKeys k;
    k.AndroidAppId = "app-live";
    k.IOSAppId = "unused-ios-app";
    k.AndroidBannerId = "banner-live";
    k.AndroidInterstitialId = "inter-live";
    k.AndroidRewardVideoId = "unused-reward";
    k.IOSBannerID = "unused-ios-banner";
    k.IOSInterstitialId = "unused-ios-inter";
    k.IOSRewardVideoId = "unused-ios-reward";
    k.AndroidTestAppId = "app-test";
    k.AndroidTestBannerId = "banner-test";
    k.AndroidTestInterstitialId = "inter-test";
    k.AndroidTestRewardVideoId = "unused-test-reward";
    k.iOSTestAppId = "unused-ios-test-app";
    k.iOSTestBannerId = "unused-ios-test-banner";
    k.iOSTestInterstitialId = "unused-ios-test-inter";
    k.iOSTestRewardVideoId = "unused-ios-test-reward";
    k.BannerPosition = engine::ads::AdPosition::Top;
    return k;
}

class AdmobRig {
  public:
    static constexpr float FRAME = 1.0f / 60.0f;

    explicit AdmobRig(engine::ads::AdsSdk* sdk = nullptr) {
        engine::Log::SetConsoleOutput(false);  // the capture keeps the lines
        scene.SetService<engine::ads::AdsSdk>(sdk ? sdk : &recording);
        scene.SetService<engine::Clock>(&clock);
        scene.SetService<engine::Application>(&app);
    }

    AdmobUtil& Make(bool useTestAd = true, bool useTestDevice = true, const std::string& name = "AdmobUtil") {
        AdmobUtil& a = scene.CreateObject(name).AddComponent<AdmobUtil>();
        a.UseTestAd = useTestAd;
        a.UseTestDevice = useTestDevice;
        a.TestDeviceAndroid = "device-1";
        a.Keys = TestKeys();
        a.SetRandomSource([this] { return draws(); });
        return a;
    }
    void Play() {
        scene.BeginPlay();
        Frames(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame(FRAME);
            clock.Advance(FRAME);
        }
    }
    void Resume() {
        app.SetPaused(true);
        app.SetPaused(false);
    }
    // The texts of the lines logged since the last Clear, in order.
    std::vector<std::string> Lines() const {
        std::vector<std::string> texts;
        for (const auto& line : log.Lines()) texts.push_back(line.text);
        return texts;
    }
    void Clear() {
        log.Clear();
        recording.Clear();
    }

    RecordingSdk recording;  // outlives the scene
    engine::testing::ManualClock clock;
    engine::Application app;
    engine::testing::ScriptedDraws draws;
    engine::LogCapture log;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
};

}  // namespace game::test
