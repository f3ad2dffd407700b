#pragma once
// What a bounce looks and sounds like: a punch of the ball's scale (on its mesh, so the trigger keeps
// its size), a burst of particles where it met the wall and a short synthesised blip at a slightly
// different pitch each time. Listens to the ball's bounces; the members are filled by the scene's
// wiring before Awake. Main thread only.
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"

#include "apps/engine-demo/DemoSettings.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Transform;
class TweenManager;
class Wiring;
}  // namespace engine

namespace demo {

class DemoBall;
struct Bounce;

class DemoBallEffects : public engine::Component {
  public:
    // blip and ballMesh must live as long as the scene.
    DemoBallEffects(const DemoSettings& settings, const engine::AudioClip& blip, engine::Transform& ballMesh)
        : _settings(settings), _blip(blip), _ballMesh(ballMesh) {}

    // Asks the wiring for the ball, the burst and the ball's audio source.
    void Require(engine::Wiring& wiring);

    void Awake() override;
    void Start() override;

  private:
    void Play(const Bounce& bounce);

    DemoSettings _settings;
    const engine::AudioClip& _blip;
    engine::Transform& _ballMesh;
    DemoBall* _ball = nullptr;
    engine::ParticleSystem* _burst = nullptr;
    engine::AudioSource* _audio = nullptr;
    engine::TweenManager* _tweens = nullptr;
    engine::Subscription _bounces;
};

}  // namespace demo
