#pragma once
// The engine services a game component expects on its scene, for fixtures of the run's pieces:
// routines, the reactive scheduler (pool preloads), tweens, in-memory preferences, application
// settings and a trace collector, with fixed 1/60 s frames. Services are declared before the scene so they
// outlive it; the routine runner after it, since it leaves the scene when destroyed.
#include <glm/vec4.hpp>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GeneratorSettingParams.h"
#include "game/core/KVTags.h"
#include "tests/game/core/TraceCollector.h"

namespace game::test {

constexpr float FRAME_SECONDS = 1.0f / 60.0f;

// Settings that generate every wall kind early, with a three-colour palette.
inline GeneratorSettingParams TestGeneratorSettings() {
    GeneratorSettingParams p;
    p.ColorWallColors = {glm::vec4(1, 1, 1, 1), glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1)};
    p.MaxRoad = 12;
    p.LevelOfStage = 4;
    p.maxProbability = 0.5f;
    p.isCircular = false;
    p.PlayerInitSpeed = 6.0f;
    p.PlayerMaxSpeed = 12.0f;
    p.PlayerInitialMovingSpeedIncrement = 0.25f;
    return p;
}

class GameServices {
  public:
    engine::LogCapture log;
    TraceCollector trace;
    engine::Prefs prefs;  // in memory
    engine::Application app;
    engine::ReactiveScheduler scheduler;
    engine::TweenManager tweens;
    engine::Scene scene{7};
    engine::FrameLoop loop{scene};
    engine::RoutineRunner routines;

    GameServices() {
        scheduler.Attach(loop);
        routines.Attach(loop);
        tweens.Attach(loop);
        scene.SetService(&scheduler);
        scene.SetService(&tweens);
        scene.SetService(&prefs);
        scene.SetService(&app);
        scene.SetService<GameTrace>(&trace);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.RunFrame(FRAME_SECONDS);
    }
    int64_t Frame() const { return scene.GetTime().frameCount; }
};

}  // namespace game::test
