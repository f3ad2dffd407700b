/*
 * Builds a working client around one hand-driven frame loop and gives tests the means to wait for
 * it. Make hands the client its transport, main-thread queue, clocks and session path from the
 * fixture; the network's answers then wait in the scheduler's queue, and Frames or FramesUntil
 * runs the loop that delivers them. Clients made in the same test share one session file, so
 * resetting the first and calling Make again plays the next launch.
 */
#pragma once
// The ranking client as the game runs it: a scene's frame loop with its routine runner and the
// reactive scheduler draining the main-thread queue, the real curl transport, and a RankingPeer on
// loopback; a session folder of its own, a fixed local clock and a wall clock the test moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/CurlTransport.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/routine/StartRoutine.h"
#include "game/ranking/FirebaseRanking.h"
#include "tests/game/ranking/RankingPeer.h"

namespace game::test {

using namespace std::chrono_literals;

// Empty on purpose: starting a routine takes a component as host, and this one adds no behaviour.
class RoutineHost : public engine::Component {};

class RankingFixture : public ::testing::Test {
  protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    RankingFixture() {
        scheduler.Attach(loop);
        scene.SetService(&scheduler);
        runner.Attach(loop);
        scene.BeginPlay();
        // The console switch belongs to the whole process, hence the destructor turns it back on.
        engine::Log::SetConsoleOutput(false);
        std::filesystem::create_directories(folder);
    }
    ~RankingFixture() override {
        // Before the folder goes, because the client's session is sure to be on disk only once the
        // client has ended.
        client.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        engine::Log::SetConsoleOutput(true);
    }

    std::filesystem::path SessionPath() const { return folder / "ranking-session.json"; }

    // An empty url means the fixture's own peer; tests pass {} to change only the key.
    std::unique_ptr<FirebaseRanking> Make(std::string url = {}, std::string apiKey = RankingPeer::API_KEY) {
        RankingSettings settings;
        settings.apiKey = std::move(apiKey);
        settings.sessionFile = SessionPath();
        // Milliseconds here keep tests that lose a stream from sitting through long reconnect
        // waits.
        settings.reconnectFirst = 20ms;
        settings.reconnectMax = 80ms;
        settings.requestTimeout = 3s;
        RankingServices services;
        services.transport = transport;
        services.mainThread = scheduler.SharedMainThread();
        services.application = &app;
        services.localClock = [] { return LocalTime{14, 5, 9}; };
        // Reads the member at each call, so adding to wallNow moves time for a client already
        // running. The captured pointer ties the client's life to the fixture's.
        services.wallClock = [this] { return wallNow; };
        return std::make_unique<FirebaseRanking>(url.empty() ? service.BaseUrl() : url, settings, services);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop.RunFrame(FRAME);
    }
    // Runs frames (with a moment between them for the network) until done holds.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        // The condition is tested before the deadline and before any frame, so one that already
        // holds returns true without running the loop.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(1ms);
            Frames(1);
        }
        return true;
    }
    // Waits, without running a frame, until the network has handed something to the main thread.
    bool AnswerHandedOver(std::chrono::milliseconds timeout = 5s) {
        // Any queued work counts, not just the awaited answer. Run frames to clear leftovers
        // before starting the request of interest.
        return engine::test::WaitUntil([this] { return scheduler.MainThread().Pending() > 0; }, timeout);
    }

    bool SignIn(FirebaseRanking& ranking) {
        ranking.AnnoymousSignIn();
        return FramesUntil([&] { return ranking.IsSignIn(); });
    }

    // Level and full text must both match; part of a line does not count.
    int Logged(engine::LogLevel level, const std::string& text) const {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.level == level && line.text == text;
        return n;
    }
    int RequestsTo(const std::string& method, const std::string& path) {
        int n = 0;
        for (const auto& r : service.Http().Requests()) n += r.method == method && r.Path() == path;
        return n;
    }

    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("ranking-test-" + std::to_string(::getpid()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::LogCapture log;
    engine::Scene scene;
    // Order matters here: the loop and the host below refer to the scene, so the scene must be
    // declared before them.
    engine::FrameLoop loop{scene};
    engine::ReactiveScheduler scheduler;
    engine::RoutineRunner runner;
    RoutineHost& host = scene.CreateObject("host").AddComponent<RoutineHost>();
    engine::Application app;
    // 480000 hours is 20000 days after the clock's epoch: a fixed start, so expiry sums come out
    // the same on each run.
    std::chrono::system_clock::time_point wallNow =
        std::chrono::system_clock::time_point(std::chrono::hours(480000));
    RankingPeer service;
    std::shared_ptr<engine::CurlTransport> transport = std::make_shared<engine::CurlTransport>();
    std::unique_ptr<FirebaseRanking> client;
};

}  // namespace game::test
