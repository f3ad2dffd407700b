#pragma once
// A burst of short-lived particles (pick-up flashes, wall dust). Play() emits one burst from the scene
// object's position; particles fly, fall under gravity, shrink and fade, and when the last one has
// died the stop action runs: with StopAction::Disable the effect deactivates its own scene object,
// which is how a pooled effect returns itself. Simulated in Update on the scene clock, in world space,
// with its own seeded random source (effects never disturb the game's random sequence).
// Registers with the RenderRegistry while enabled and active. Main thread only; made with its
// settings, it has room for a burst of settings.count, so Play allocates nothing unless the count
// grew since (one made without settings allocates on its first Play).
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"

namespace engine {

class Material;
class RenderRegistry;

enum class ParticleShape : uint8_t {
    Sphere,  // directions spread over the whole sphere
    Cone,    // directions within coneAngle of the scene object's up
};

enum class StopAction : uint8_t { None, Disable };

struct ParticleSettings {
    int count = 16;                   // particles per burst
    float lifetime = 0.6f;            // seconds
    float lifetimeVariation = 0.25f;  // each particle lives lifetime * (1 - variation * r), r in 0..1
    float startSpeedMin = 2.0f;       // units per second
    float startSpeedMax = 4.0f;
    float startSize = 0.25f;  // world units, the quad's side
    float endSize = 0.0f;     // size at death; linear over the particle's life
    // Each particle takes one of these at random; empty means white.
    std::vector<glm::vec4> colors{glm::vec4(1.0f)};
    float endAlpha = 0.0f;  // alpha multiplier at death; linear over the particle's life
    float gravity = 0.0f;   // multiplier of 9.81 units/s^2 downwards
    float drag = 0.0f;      // per second; speed falls by drag * speed
    ParticleShape shape = ParticleShape::Sphere;
    float coneAngle = 30.0f;  // degrees, for ParticleShape::Cone
    float radius = 0.0f;      // particles start this far from the centre along their direction
    StopAction stopAction = StopAction::Disable;
    bool playOnEnable = false;
    uint32_t seed = 1;
};

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec4 color;  // colour at birth
    float age;        // seconds
    float lifetime;   // seconds
    float Fraction() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Component {
  public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings);
    ~ParticleSystem() override;

    ParticleSettings settings;
    // Camera-facing quads drawn with this material (ShaderKind::Particle); nullptr: the render
    // resources' soft dot. Not owned.
    Material* material = nullptr;

    // Starts a fresh burst at the current position (a burst still flying is cleared).
    void Play();
    // Stops and removes every particle at once; runs no stop action.
    void Clear();
    // True while a burst has particles alive.
    bool IsAlive() const { return _alive > 0; }
    bool IsPlaying() const { return _playing; }
    size_t AliveCount() const { return _alive; }
    std::span<const Particle> Particles() const { return {_particles.data(), _alive}; }

    // Size and alpha multiplier of a particle now (the renderer and tests use them).
    float SizeOf(const Particle& p) const;
    glm::vec4 ColorOf(const Particle& p) const;

    // Advances the burst by seconds (Update does it with the frame's duration).
    void Simulate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    friend class RenderRegistry;
    void Emit(int count);
    glm::vec3 RandomDirection();

    std::vector<Particle> _particles;  // alive ones first: [0, _alive)
    size_t _alive = 0;
    bool _playing = false;
    Random _random{1};
    bool _seeded = false;
    RenderRegistry* _registry = nullptr;
    int _registrySlot = -1;
};

}  // namespace engine
