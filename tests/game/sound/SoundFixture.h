#pragma once
// One launch of the game's sound: a playing scene with a SoundManager and its AudioSource on a
// null device whose plays are recorded, routines and a trace collector, at 1/60 s frames. The
// preferences store is the caller's, so two launches in a row can share one file.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullDevice.h"
#include "engine/audio/PlayRecorder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/RoutineRunner.h"
#include "game/sound/SoundManager.h"
#include "tests/game/core/TraceCollector.h"

namespace game::test {

constexpr float SOUND_FRAME_SECONDS = 1.0f / 60.0f;

// A silent clip of the given length: what the manager times is the length, not the samples.
inline engine::AudioClip SilentClip(const char* name, float seconds) {
    constexpr int RATE = 1000;
    return engine::AudioClip(name, RATE, std::vector<float>(static_cast<size_t>(seconds * RATE), 0.0f));
}

// Members in destruction-safe order: the device outlives the scene's source, the routine runner
// leaves the scene before it goes.
struct SoundLaunch {
    engine::NullDevice device;
    engine::PlayRecorder recorder{device};
    TraceCollector trace;
    engine::Scene scene{7};
    engine::FrameLoop loop{scene};
    engine::RoutineRunner routines;
    engine::AudioSource* source = nullptr;
    SoundManager* manager = nullptr;

    explicit SoundLaunch(engine::Prefs& prefs) {
        device.Attach(loop);
        routines.Attach(loop);
        scene.SetService<engine::AudioDevice>(&device);
        scene.SetService(&prefs);
        scene.SetService<GameTrace>(&trace);
        engine::SceneObject& object = scene.CreateObject("SoundManager");
        source = &object.AddComponent<engine::AudioSource>();
        manager = &object.AddComponent<SoundManager>();
        scene.BeginPlay();
        Frames(1);  // Start: the mute set-up
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.RunFrame(SOUND_FRAME_SECONDS);
    }
};

}  // namespace game::test
