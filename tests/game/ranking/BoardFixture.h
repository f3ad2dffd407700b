#pragma once
// The ranking board as the scene builds it (the shipped screen, its templates and the close
// button's wiring) on a playing scene with the frame loop's routines, the reactive scheduler that
// drains the main-thread queue and the UI service, talking over the real (counted) curl transport to
// whatever serves the URL it is given: a RankingPeer, or the real service. Without Build it is just
// that frame loop and network, for clients made by hand. The local clock is fixed at 14:05:09;
// frames run at 1/60 s with a moment between them for the network.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/net/CountingTransport.h"
#include "engine/net/CurlTransport.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ranking/RankingController.h"
#include "game/ranking/RankingNetwork.h"
#include "game/ranking/RankingRow.h"
#include "game/ui/RankingBoard.h"

namespace game::test {

using namespace std::chrono_literals;

// What one row of the board shows.
struct ShownRow {
    std::string number, name, score;
    glm::vec4 color{0.0f};
    bool operator==(const ShownRow&) const = default;
};
inline void PrintTo(const ShownRow& row, std::ostream* out) {
    *out << row.number << " " << row.name << " " << row.score << " (" << row.color.r << ", " << row.color.g
         << ", " << row.color.b << ")";
}

// Plain, so a test can make a second board (the next launch) beside its fixture's.
class BoardHarness {
  public:
    static constexpr float FRAME = 1.0f / 60.0f;

    BoardHarness() {
        engine::Log::SetConsoleOutput(false);
        scheduler.Attach(loop);
        runner.Attach(loop);
        scene.SetService(&scheduler);
        scene.SetService(&app);
        network.transport =
            std::make_shared<engine::CountingTransport>(std::make_shared<engine::CurlTransport>());
        network.localClock = [] { return LocalTime{14, 5, 9}; };
        scene.SetService(&network);
    }
    ~BoardHarness() { engine::Log::SetConsoleOutput(true); }

    // Builds the board against `url` (a peer's or a service's base URL) with `apiKey`; Launch begins play.
    void Build(const std::string& url, const std::string& apiKey, const std::filesystem::path& session = {}) {
        network.sessionFile = session;
        board = BuildRankingBoard(scene, 16);
        controller = &scene.CreateObject("RankingController").AddComponent<RankingController>();
        board.AssignTo(*controller);
        controller->databaseURL = url;
        controller->clientSettings.apiKey = apiKey;
        controller->clientSettings.requestTimeout = 3s;
        controller->clientSettings.reconnectFirst = 20ms;
        controller->clientSettings.reconnectMax = 200ms;
    }
    void Launch() { scene.BeginPlay(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop.RunFrame(FRAME);
    }
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(1ms);
            Frames(1);
        }
        return true;
    }
    bool SignedIn() const { return controller->Ranking() && controller->Ranking()->IsSignIn(); }
    bool Open() const { return board.rankingCanvas->ActiveInHierarchy(); }
    std::string Status() const { return board.notificationLabel->String(); }

    // The rows under the list's content that are shown, top to bottom.
    std::vector<ShownRow> Rows() const {
        std::vector<ShownRow> rows;
        for (engine::Transform* child : board.scrollViewContent->GetTransform().Children()) {
            const engine::SceneObject& node = child->Object();
            if (!node.ActiveSelf() || node.IsDestroyed()) continue;
            const auto* row = node.GetComponent<RankingRow>();
            if (!row) continue;
            rows.push_back({row->numberLabel->String(), row->nameLabel->String(), row->scoreLabel->String(),
                            row->background->Color()});
        }
        return rows;
    }
    // The live children of the list's content that are not rows (the not-found row).
    int NotFoundRows() const {
        int n = 0;
        for (engine::Transform* child : board.scrollViewContent->GetTransform().Children()) {
            const engine::SceneObject& node = child->Object();
            n += node.ActiveSelf() && !node.IsDestroyed() && !node.GetComponent<RankingRow>();
        }
        return n;
    }
    int Logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.text == text;
        return n;
    }

    engine::LogCapture log;
    // Made before the scene, so they outlive it: the board's copies are made from the templates.
    RankingNetwork network;
    RankingBoard board;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    engine::ReactiveScheduler scheduler;
    engine::RoutineRunner runner;
    engine::Application app;
    engine::UiSystem ui{scene};
    RankingController* controller = nullptr;
};

}  // namespace game::test
