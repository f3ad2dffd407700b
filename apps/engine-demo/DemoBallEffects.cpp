#include "apps/engine-demo/DemoBallEffects.h"

#include "apps/engine-demo/DemoBall.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Wiring.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"

namespace demo {
namespace {

constexpr float BURST_LIFT = 0.15f;  // world units

}  // namespace

void DemoBallEffects::Require(engine::Wiring& wiring) {
    wiring.Require(_ball, "DemoBallEffects._ball");
    wiring.Require(_burst, "DemoBallEffects._burst");
    wiring.Require(_audio, "DemoBallEffects._audio");
}

void DemoBallEffects::Awake() {
    _tweens = GetScene().GetService<engine::TweenManager>();
}

void DemoBallEffects::Start() {
    if (!_ball || !_burst || !_audio) return;  // the wiring has logged what it missed
    _bounces = _ball->OnBounce().Subscribe([this](const Bounce& bounce) { Play(bounce); });
}

void DemoBallEffects::Play(const Bounce& bounce) {
    // A little off the wall's face, towards the ball, so the wall hides less of the burst.
    _burst->GetTransform().SetPosition(bounce.point + bounce.normal * BURST_LIFT);
    _burst->Play();

    if (_tweens) {
        // A punch still running ends on the ball's own scale first, so punches never pile up.
        _tweens->KillAll(&_ballMesh, /*complete=*/true);
        _tweens->PunchScale(_ballMesh, glm::vec3(_settings.punch), _settings.punchSeconds,
                            _settings.punchVibrato, 0.6f);
    }

    engine::Random& random = GetScene().GetRandom();
    _audio->SetPitch(random.Range(1.0f - _settings.blipPitchSpread, 1.0f + _settings.blipPitchSpread));
    _audio->PlayOneShot(_blip, _settings.blipVolume);
}

}  // namespace demo
