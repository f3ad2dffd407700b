#pragma once
// A wall in a palette colour: it repaints the ball in its colour and palette index, with a sound
// unless the contact is the designated wall's arrival. Gated walls are colour walls too.
#include "engine/core/Component.h"
#include "game/sound/Sound.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/PalettePattern.h"

namespace engine {
class Material;
}

namespace game {

class ColorWall : public BaseWall {
  public:
    Sound ChangeColorSound;    // designer-set: the ball took the wall's colour
    PalettePatterns Patterns;  // designer-set: the mark of each palette index, shown on the body

    void Inject(
        const WallParams& param) override;  // base, then the wall colour (and its mark) on ball and body

    void Awake() override;  // kind Color; takes its renderer's own material
    void OnTriggerEnter(engine::SceneObject& other) override;

    engine::Material* ChangeColorMaterial() const { return _changeColor; }

  private:
    IPlayer* _cache = nullptr;                 // the ball, from its first contact
    engine::Material* _changeColor = nullptr;  // the body's own material; shows the wall colour
};

}  // namespace game
