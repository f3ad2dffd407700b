/*
 * Counts a wall down from its cracks to its burst. Inject loads _brakeLast, an ordinary ball
 * contact either lowers it in Crack or, at zero, ends in Burst, and Reset rebuilds the wall's
 * parts for the next use. _brakeLast also picks the texture and overlay scale, so the stages are
 * shown from the highest index down to 0.
 */
#include "game/stage_objects/BrokenWall.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/KVTags.h"
#include "game/run/IKVSurrogate.h"
#include "game/sound/SoundComponent.h"
#include "game/stage_objects/IPlayer.h"
#include "game/stage_objects/WallParticle.h"

namespace game {

namespace {
const ::game::ColorIndex GREY{glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), 10};
}

void BrokenWall::Awake() {
    BaseWall::Awake();
    Type = WallType::Broken;
    _collider = Object().GetComponent<engine::Collider>();
    _brakeLast = TextureCount();
    _mat = _renderer ? _renderer->MaterialInstance() : nullptr;
    _resetScale = GetTransform().LocalScale();
}

void BrokenWall::Inject(const WallParams& param) {
    BaseWall::Inject(param);
    // Must follow the base Inject, which sets white.
    ColorIndex = GREY;
    // With 3 textures, HP 5 gives 3 cracks and HP -1 gives 0, so that wall bursts at its first
    // ordinary contact.
    _brakeLast = std::clamp(param.HP, 0, TextureCount());
}

void BrokenWall::Reset() {
    _isCombocontinuable = true;
    if (_collider) _collider->SetEnabled(true);
    _brakeLast = TextureCount();
    if (_crackTexture) {
        _crackTexture->GetTransform().SetLocalScale(_resetScale);
        _crackTexture->SetActive(false);
    }
    if (_mat) _mat->SetTexture(engine::Material::MAIN_TEX, nullptr);
    if (_wallCrack) _wallCrack->SetActive(true);
    if (Particle) {
        Particle->Reset();
        Particle->Object().SetActive(false);
    }
}

void BrokenWall::OnTriggerEnter(engine::SceneObject& other) {
    if (!other.CompareTag(KVTags::PlayerTag)) return;
    const bool arrived = NextRoad();
    IPlayer* player = BallOf(other, _playerCache);
    if (arrived) {
        // The arrival on the next road never cracks the wall.
        if (Surrogate && Surrogate->SoundComponent) Surrogate->PlaySound(Surrogate->SoundComponent->PassRoad);
        if (player) player->ChangeColor(ColorIndex);
        TraceContact(true, _brakeLast, false);
        return;
    }
    if (_crackTexture && !_crackTexture->ActiveSelf()) _crackTexture->SetActive(true);
    // The burst contact leaves the ball's colour alone; only arrivals and cracks repaint it.
    if (_brakeLast == 0) {
        Burst();
        return;
    }
    Crack();
    if (player) player->ChangeColor(ColorIndex);
}

// The caller has ruled out zero, so the index cannot go negative. With HP 2 the first ordinary
// contact shows Textures[1], the second Textures[0], and the third bursts. A stage past the end of
// BrakeScales keeps the overlay's previous scale.
void BrokenWall::Crack() {
    _brakeLast -= 1;
    const size_t stage = static_cast<size_t>(_brakeLast);
    if (_crackTexture && stage < BrakeScales.size())
        _crackTexture->GetTransform().SetLocalScale(glm::vec3(BrakeScales[stage]));
    if (_mat && stage < Textures.size()) _mat->SetTexture(engine::Material::MAIN_TEX, Textures[stage]);
    if (Surrogate) Surrogate->PlaySound(CrackSound);
    TraceContact(false, _brakeLast, false);
}

void BrokenWall::Burst() {
    // With the collider off, no further contact can burst the wall again; Reset turns it back on.
    if (_collider) _collider->SetEnabled(false);
    if (_wallCrack) _wallCrack->SetActive(false);
    if (Particle) {
        Particle->Object().SetActive(true);
        const float power = GetScene().GetRandom().Range(_brakePower.x, _brakePower.y);
        Particle->Burst(power, BURST_RADIUS, BURST_LIFETIME);
    }
    if (Surrogate) Surrogate->PlaySound(BrokenSound);
    TraceContact(false, 0, true);
}

}  // namespace game
