#pragma once
// One launch of the game's sound: a playing scene with a SoundManager and its AudioSource on a
// null device whose plays are recorded, with the game's engine services at 1/60 s frames. The
// preferences store is the caller's, so two launches in a row can share one file.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullDevice.h"
#include "engine/audio/PlayRecorder.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "game/sound/SoundManager.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {

// A silent clip of the given length: what the manager times is the length, not the samples.
inline engine::AudioClip SilentClip(const char* name, float seconds) {
    constexpr int RATE = 1000;
    return engine::AudioClip(name, RATE, std::vector<float>(static_cast<size_t>(seconds * RATE), 0.0f));
}

// The device outlives the scene's source (a base declared before the services' scene).
struct SoundDevice {
    engine::NullDevice device;
    engine::PlayRecorder recorder{device};
};

// One launch of the game's sound: the manager on a scene whose saves are the given store, so two
// launches in a row share what the first one saved.
struct SoundLaunch : SoundDevice, GameServices {
    engine::AudioSource* source = nullptr;
    SoundManager* manager = nullptr;

    explicit SoundLaunch(engine::Prefs& saves) {
        device.Attach(loop);
        scene.SetService<engine::AudioDevice>(&device);
        scene.SetService(&saves);
        engine::SceneObject& object = scene.CreateObject("SoundManager");
        source = &object.AddComponent<engine::AudioSource>();
        manager = &object.AddComponent<SoundManager>();
        scene.BeginPlay();
        Frames(1);  // Start: the mute set-up
    }
};

}  // namespace game::test
