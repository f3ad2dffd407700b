#include "game/stage_objects/EffectPoolMono.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace game {

namespace {

// Rides on each effect copy and hands it back to its pool at the first deactivation after a rent.
// A copy being destroyed with the scene is not handed back: the pool may be gone already.
class ReturnOnDeactivate : public engine::Component {
  public:
    EffectPool* pool = nullptr;
    bool armed = false;

    void OnDisable() override {
        if (!armed || !pool || Object().IsDestroyed()) return;
        armed = false;
        pool->Return(&Object());
    }
};

}  // namespace

void EffectPoolMono::Awake() {
    if (!Template) {
        // No template given: copies of the effect on this object, with its settings and look.
        auto* own = Object().GetComponent<engine::ParticleSystem>();
        if (!own) {
            engine::Log::Error("EffectPoolMono [{0}]: no effect template and no particle effect",
                               Object().Name());
            return;
        }
        _ownTemplate.name = Object().Name();
        _ownTemplate.localScale = GetTransform().LocalScale();
        _ownTemplate.build = [settings = own->settings, material = own->material](engine::SceneObject& copy) {
            auto& effect = copy.AddComponent<engine::ParticleSystem>(settings);
            effect.material = material;
        };
        Template = &_ownTemplate;
    }
    Pool = std::make_unique<EffectPool>(*Template, GetScene());
}

void EffectPoolMono::Start() {
    // Rented all at once, so each is a copy of its own; each goes home as it is switched off again,
    // before the first frame is drawn.
    std::vector<engine::SceneObject*> made;
    made.reserve(static_cast<size_t>(std::max(PreloadCount, 0)));
    for (int i = 0; i < PreloadCount; ++i) {
        engine::ParticleSystem* effect = RaRoC();
        if (!effect) break;
        effect->Play();  // once, unseen: its particles are made now, not at its first burst in play
        made.push_back(&effect->Object());
    }
    for (engine::SceneObject* copy : made) copy->SetActive(false);
}

void EffectPoolMono::OnDestroy() {
    // Copies outliving this component must not hand themselves back to a pool that is going.
    if (!Pool) return;
    for (engine::SceneObject* copy : _armed)
        if (auto* hook = copy->GetComponent<ReturnOnDeactivate>()) hook->pool = nullptr;
}

engine::ParticleSystem* EffectPoolMono::RaRoC() {
    if (!Pool) return nullptr;
    engine::SceneObject* copy = Pool->Rent();
    if (!copy) return nullptr;
    auto* hook = copy->GetComponent<ReturnOnDeactivate>();
    if (!hook) {
        hook = &copy->AddComponent<ReturnOnDeactivate>();
        _armed.push_back(copy);
    }
    hook->pool = Pool.get();
    hook->armed = true;
    return copy->GetComponent<engine::ParticleSystem>();
}

void EffectPoolMono::Play(const glm::vec3& position) {
    engine::ParticleSystem* effect = RaRoC();
    if (!effect) return;
    effect->GetTransform().SetPosition(position);
    effect->Play();
}

}  // namespace game
