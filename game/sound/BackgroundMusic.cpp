/*
 * Starts the scene's track through the sound manager and lets the application's pause state hold
 * and resume it. The pause listener captures this component, so OnDestroy has to remove it before
 * the component goes.
 */
#include "game/sound/BackgroundMusic.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Wiring.h"
#include "game/sound/SoundManager.h"

namespace game {

void BackgroundMusic::Wire(engine::Wiring& wiring) {
    wiring.Require(_sound, "BackgroundMusic._sound");
}

void BackgroundMusic::Start() {
    if (!_sound) return;
    _sound->SetMusicVolume(volume);
    if (music.clip) _sound->PlayMusic(music, true);
    if (auto* app = GetScene().GetService<engine::Application>())
        _pauseListener = app->AddPauseListener([this](bool paused) {
            if (paused)
                _sound->PauseMusic();
            else
                _sound->ResumeMusic();
        });
}

void BackgroundMusic::OnDestroy() {
    // Zero stands for no listener, so a second call does nothing.
    if (_pauseListener == 0) return;
    if (auto* app = GetScene().GetService<engine::Application>()) app->RemovePauseListener(_pauseListener);
    _pauseListener = 0;
}

}  // namespace game
