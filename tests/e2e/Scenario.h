#pragma once
// The real game scene, headless, for scenario tests: the shipped scene file (optionally tuned by
// the test), a fixed seed, the fixed 1/60 s frame clock and taps injected as a player would make
// them. Records every traced event and log line with the frame it happened in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameTrace.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/ScoreManager.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfigJson.h"
#include "game/session/AutoplayBot.h"
#include "game/ui/GameScreens.h"

namespace e2e {

using game::KVGamePhase;

struct Event {
    int64_t frame;
    std::string name;
    nlohmann::json fields;
};

// Every game event and log line, as the --trace file has them, with their frame.
class FrameTrace : public game::GameTrace {
  public:
    FrameTrace() {
        _listener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
            Write("log", nlohmann::json{{"level", engine::LogLevelName(level)}, {"text", text}});
        });
    }
    ~FrameTrace() override { engine::Log::RemoveListener(_listener); }
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;

    void Write(std::string_view event, const nlohmann::json& fields) override {
        events.push_back({scene ? scene->GetTime().frameCount : 0, std::string(event), fields});
    }
    std::vector<Event> Named(std::string_view name) const {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.name == name) found.push_back(e);
        return found;
    }
    const engine::Scene* scene = nullptr;
    std::vector<Event> events;

  private:
    int _listener = 0;
};

inline game::SceneConfig ShippedConfig() {
    game::SceneConfig config;
    std::string problem =
        game::LoadSceneConfig(std::filesystem::path(RICOCHET_SOURCE_ASSETS) / "scene.json", config);
    EXPECT_EQ(problem, "");
    return config;
}

class Scenario {
  public:
    static constexpr uint64_t SEED = 5;

    explicit Scenario(const std::function<void(game::SceneConfig&)>& tune = {},
                      std::filesystem::path prefs = {}, uint64_t seed = SEED)
        : _log(std::make_unique<engine::LogCapture>()) {
        engine::Log::SetConsoleOutput(false);  // the lines are kept here; a failing test prints what it needs
        game::SceneConfig config = ShippedConfig();
        if (tune) tune(config);
        game::GameRuntimeOptions options;
        options.seed = seed;
        options.prefsFile = std::move(prefs);
        options.trace = &trace;
        runtime = std::make_unique<game::GameRuntime>(options, std::move(config));
        trace.scene = &runtime->GetScene();
        std::string problem;
        started = runtime->Start(problem);
        EXPECT_TRUE(started) << problem;
    }
    // The game goes before the trace and the log capture it writes to.
    ~Scenario() { runtime.reset(); }

    std::unique_ptr<game::GameRuntime> runtime;
    FrameTrace trace;
    bool started = false;

    game::GameScene& Game() const { return runtime->Game(); }
    game::KVSurrogate& Surrogate() const { return Game().Surrogate(); }
    game::Player& Ball() const { return Game().Ball(); }
    KVGamePhase Phase() const { return Game().Flags().GamePhase.Value(); }
    bool Touchable() const { return Game().Flags().IsTouchable; }
    int Score() const { return Game().Score().Score.Value(); }
    int Coins() const { return Game().Coins().Coins.Value(); }
    glm::vec3 BallPosition() const { return Game().BallObject().GetTransform().Position(); }
    glm::vec3 BallVelocity() const { return Ball().Body()->Velocity(); }
    int64_t Frame() const { return runtime->GetScene().GetTime().frameCount; }
    const engine::LogCapture& Log() const { return *_log; }
    size_t Count(std::string_view event) const { return trace.Named(event).size(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime->RunFrame();
    }
    // Runs frames until done() holds (checked before each frame); false when maxFrames ran out.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            runtime->RunFrame();
        }
        return done();
    }

    engine::UiSystem& Ui() const { return runtime->Ui(); }
    const game::GameScreens& Screens() const { return Game().Screens(); }
    bool Visible(const engine::Component* element) const { return element && Ui().IsVisible(*element); }
    // A finger's press and release at a window point (points, y down) in the coming frame, which runs.
    void PressAt(glm::vec2 at) {
        runtime->GetInput().InjectPointerDown(at.x, at.y);
        runtime->GetInput().InjectPointerUp(at.x, at.y);
        runtime->RunFrame();
    }
    // The same on an element's centre, as a player presses a button.
    void PressOn(const engine::Component* element) {
        ASSERT_NE(element, nullptr);
        PressAt(Ui().PixelRect(element->Object()).Center());
    }
    // A window point on the road that no UI element covers.
    glm::vec2 RoadPoint() const {
        const glm::vec2 at(game::GameRuntime::HEADLESS_WIDTH * 0.5f,
                           game::GameRuntime::HEADLESS_HEIGHT * 0.62f);
        EXPECT_EQ(Ui().HitTest(at), nullptr) << "the road point lies under a UI element";
        return at;
    }

    // Waits for the first stage and presses the start area.
    void StartRun() {
        ASSERT_TRUE(RunUntil([&] { return Phase() == KVGamePhase::GameStart && Touchable(); }));
        Surrogate().GameStart();
        ASSERT_EQ(Phase(), KVGamePhase::GameRunning);
    }

    bool ReadyForTap() const {
        return Phase() == KVGamePhase::GameRunning && Touchable() && !Ball()._isMovingNextRoad &&
               Ball().IsOnGround;
    }
    // Space pressed in the coming frame, which then runs.
    void TapNow() {
        runtime->GetInput().InjectKeyDown(engine::Key::Space);
        runtime->RunFrame();
    }
    // Taps in the frame the ball is over the newest stretch's first tile (and also() holds).
    bool TapOverNewestFirstTile(const std::function<bool()>& also = {}, int maxFrames = 600) {
        return TapWhen(
            [&] {
                auto offset = game::AutoplayBot::NextFrameOffset(Game(), runtime->Loop());
                return offset && *offset <= game::AutoplayBot::TAP_TOLERANCE && (!also || also());
            },
            maxFrames);
    }
    // Taps where no road leads on: a tile or more away from the newest stretch's first tile.
    bool TapOffTheRoad(int maxFrames = 600) {
        return TapWhen(
            [&] {
                auto offset = game::AutoplayBot::NextFrameOffset(Game(), runtime->Loop());
                return offset && *offset >= 1.2f;
            },
            maxFrames);
    }
    int Arrivals() const { return static_cast<int>(Count("arrive")); }
    bool RunUntilArrivals(int arrivals, int maxFrames = 600) {
        return RunUntil([&] { return Arrivals() >= arrivals; }, maxFrames);
    }

  private:
    bool TapWhen(const std::function<bool()>& moment, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (ReadyForTap() && moment()) {
                TapNow();
                return true;
            }
            runtime->RunFrame();
        }
        return false;
    }

    std::unique_ptr<engine::LogCapture> _log;  // made first: it sees the start-up lines too
};

// Settings for scenarios that need a kind of wall on every stretch after the first.
inline std::function<void(game::SceneConfig&)> EveryWall(game::WallType type) {
    return [type](game::SceneConfig& c) {
        c.GeneratorSettings.DebugGenerator = true;
        c.GeneratorSettings.FixWallSpawnType = type;
    };
}

// A session's trace without its log lines, one line per event with its frame: what must replay
// exactly for a seed.
inline std::vector<std::string> EventLines(const FrameTrace& trace) {
    std::vector<std::string> lines;
    for (const Event& e : trace.events)
        if (e.name != "log") lines.push_back(std::to_string(e.frame) + " " + e.name + " " + e.fields.dump());
    return lines;
}

// The two sessions' lines are the same, or the first that differ are shown.
inline void ExpectSameLines(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    size_t same = 0;
    while (same < first.size() && same < second.size() && first[same] == second[same]) ++same;
    EXPECT_EQ(same, std::max(first.size(), second.size()))
        << "first difference: " << (same < first.size() ? first[same] : "(end)") << " vs "
        << (same < second.size() ? second[same] : "(end)");
}

}  // namespace e2e
