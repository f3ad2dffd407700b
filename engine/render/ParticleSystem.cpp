/*
 * Runs one burst at a time in a reused array whose live particles fill the front. Play refills it
 * through Emit, Update passes the frame time to Simulate, and Simulate ages, moves and removes
 * particles until none is left, then runs the stop action.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

namespace {
constexpr float GRAVITY = 9.81f;  // units per second squared
}

ParticleSystem::ParticleSystem(ParticleSettings settings) : settings(std::move(settings)) {
    // Room for a burst is made at set-up, rather than by the first Play in the middle of play.
    _particles.reserve(static_cast<size_t>(std::max(this->settings.count, 0)));
}

ParticleSystem::~ParticleSystem() {
    if (_registry) _registry->Remove(*this);
}

void ParticleSystem::Play() {
    // Seeding happens once, so a later Play continues the random sequence instead of repeating the
    // first burst, and changing the seed after that has no effect.
    if (!_seeded) {
        _random.Seed(settings.seed);
        _seeded = true;
    }
    // Must come before Emit, which appends at _alive but sizes the array for a single burst.
    _alive = 0;
    Emit(std::max(settings.count, 0));
    _playing = true;
}

void ParticleSystem::Clear() {
    _alive = 0;
    _playing = false;
}

glm::vec3 ParticleSystem::RandomDirection() {
    // Uniform on the sphere (or the cap of the cone) by picking the height uniformly.
    float minY = -1.0f;
    // A cone of 30 degrees draws y from cos 30 = 0.866 up to 1, around local up; the rotation
    // below turns it to the object's up.
    if (settings.shape == ParticleShape::Cone)
        minY = std::cos(glm::radians(std::clamp(settings.coneAngle, 0.0f, 180.0f)));
    float y = _random.Range(minY, 1.0f);
    float angle = _random.Range(0.0f, glm::two_pi<float>());
    float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    glm::vec3 local(r * std::cos(angle), y, r * std::sin(angle));
    if (settings.shape == ParticleShape::Cone) return GetTransform().Rotation() * local;
    return local;
}

void ParticleSystem::Emit(int count) {
    if (_particles.size() < static_cast<size_t>(count)) _particles.resize(static_cast<size_t>(count));
    glm::vec3 origin = GetTransform().Position();
    const auto& colors = settings.colors;
    for (int i = 0; i < count; ++i) {
        Particle& p = _particles[_alive++];
        glm::vec3 dir = RandomDirection();
        p.position = origin + dir * settings.radius;
        p.velocity = dir * _random.Range(settings.startSpeedMin, settings.startSpeedMax);
        p.color = colors.empty()
                      ? glm::vec4(1.0f)
                      : colors[static_cast<size_t>(_random.Range(0, static_cast<int>(colors.size())))];
        p.age = 0.0f;
        // With lifetime 0.6 and variation 0.25 this gives 0.45 to 0.6 seconds.
        p.lifetime = settings.lifetime * (1.0f - settings.lifetimeVariation * _random.Value());
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (!_playing) return;
    const glm::vec3 gravity(0.0f, -GRAVITY * settings.gravity, 0.0f);
    // Clamped because a long step would reverse the motion: drag 5 over 0.3 seconds would give
    // -0.5.
    const float dragFactor = std::max(0.0f, 1.0f - settings.drag * seconds);
    for (size_t i = 0; i < _alive;) {
        Particle& p = _particles[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The particle moved in has not been advanced in this step, so i stays put and the
            // loop handles it next.
            p = _particles[--_alive];  // keep the alive ones packed at the front
            continue;
        }
        p.velocity = (p.velocity + gravity * seconds) * dragFactor;
        p.position += p.velocity * seconds;
        ++i;
    }
    // A burst of count 0 also ends here, on the first step after Play.
    if (_alive == 0) {
        _playing = false;
        if (settings.stopAction == StopAction::Disable) Object().SetActive(false);
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return glm::mix(settings.startSize, settings.endSize, std::clamp(p.Fraction(), 0.0f, 1.0f));
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    glm::vec4 c = p.color;
    c.a *= glm::mix(1.0f, settings.endAlpha, std::clamp(p.Fraction(), 0.0f, 1.0f));
    return c;
}

void ParticleSystem::Update() {
    Simulate(GetScene().GetTime().deltaTime);
}

void ParticleSystem::OnEnable() {
    _registry = GetScene().GetService<RenderRegistry>();
    if (_registry) _registry->Add(*this);
    if (settings.playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    // A deactivated effect shows nothing when it comes back (a component engine clears it too).
    Clear();
    if (_registry) _registry->Remove(*this);
    _registry = nullptr;
}

}  // namespace engine
