#pragma once
// A grey wall that cracks at every contact and bursts into rigid-body fragments at the contact after
// its last crack. A wall injected with h cracks (clamped to 0 .. Textures size) takes h cracks and
// bursts at the (h + 1)th contact; the designated next-road wall's arrival contact never cracks it.
#include <glm/vec2.hpp>

#include <vector>

#include "game/sound/Sound.h"
#include "game/sound/SoundPitch.h"
#include "game/stage_objects/BaseWall.h"

namespace engine {
class Collider;
class Material;
class MeshRenderer;
class SceneObject;
class Texture;
}  // namespace engine

namespace game {

class WallParticle;

class BrokenWall : public BaseWall {
  public:
    static constexpr float BURST_RADIUS = 20.0f;   // units
    static constexpr float BURST_LIFETIME = 4.0f;  // seconds the fragments fly before they are hidden

    // Designer-set; the objects belong to this wall's copy.
    WallParticle* Particle = nullptr;  // the fracture effect
    SoundPitch CrackSound;
    Sound BrokenSound;
    // Crack textures, one per crack stage (stage k shows Textures[k]); its size is the most cracks.
    std::vector<const engine::Texture*> Textures;
    std::vector<float> BrakeScales;             // uniform scale of the crack overlay per stage, like Textures
    glm::vec2 _brakePower{60.0f, 100.0f};       // burst power range: x low, y high
    engine::SceneObject* _wallCrack = nullptr;  // the intact body, hidden at the burst
    engine::SceneObject* _crackTexture = nullptr;  // the crack overlay, shown from the first crack
    engine::MeshRenderer* _renderer = nullptr;     // whose material shows the crack texture

    void Inject(const WallParams& param) override;  // base, grey 10, cracks from HP

    void Awake() override;  // kind Broken; collider, material, crack count
    void OnTriggerEnter(engine::SceneObject& other) override;

    int BrakeLast() const { return _brakeLast; }  // cracks left before the next contact bursts it
    engine::Collider* WallCollider() const { return _collider; }
    engine::Material* CrackMaterial() const { return _mat; }

  protected:
    void Reset() override;  // whole again: collider on, overlay hidden, fragments back, effect hidden

  private:
    void Crack();
    void Burst();
    int TextureCount() const { return static_cast<int>(Textures.size()); }

    int _brakeLast = 0;
    engine::Collider* _collider = nullptr;
    engine::Material* _mat = nullptr;
};

}  // namespace game
