#pragma once
// Pool of particle-effect copies for EffectPoolMono. No preload: copies are made on first demand,
// at the scene root. Elements are the copies' scene objects (the effect is a component on them);
// rent activates, return deactivates (the defaults).
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/reactive/ObjectPool.h"

namespace game {

class EffectPool : public engine::ObjectPool<engine::SceneObject> {
  public:
    // The template and the scene outlive the pool.
    EffectPool(const engine::Template& templ, engine::Scene& scene) : Template(templ), _scene(scene) {}

    const engine::Template& Template;

  protected:
    engine::SceneObject* CreateInstance() override { return &_scene.Instantiate(Template); }

  private:
    engine::Scene& _scene;
};

}  // namespace game
