/*
 * Gives a wall the palette colour of its placement, on its material for the eye and in ColorIndex
 * for the ball, and hands that colour over when the ball touches it.
 */
#include "game/stage_objects/ColorWall.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/KVTags.h"
#include "game/run/IKVSurrogate.h"
#include "game/stage_objects/IPlayer.h"
#include "game/stage_objects/MainColor.h"

namespace game {

void ColorWall::Awake() {
    BaseWall::Awake();
    Type = WallType::Color;
    auto* renderer = Object().GetComponent<engine::MeshRenderer>();
    _changeColor = renderer ? renderer->MaterialInstance() : nullptr;
}

void ColorWall::Inject(const WallParams& param) {
    BaseWall::Inject(param);
    ColorIndex = ::game::ColorIndex(param.WallColor, param.Index);
    // ColorIndex is set before this check, so a wall with no material to tint still repaints the
    // ball.
    if (!_changeColor) return;
    SetMainColor(*_changeColor, param.WallColor);
    ApplyPalettePattern(*_changeColor, Patterns, param.Index);
}

void ColorWall::OnTriggerEnter(engine::SceneObject& other) {
    if (!other.CompareTag(KVTags::PlayerTag)) return;
    const bool arrived = NextRoad();
    // _cache is this class's own player pointer; the BaseWall member of that name is a private
    // subscription.
    IPlayer* player = BallOf(other, _cache);
    // The arrival has its own pass-road sound; only an ordinary touch plays the recolour sound.
    if (!arrived && Surrogate) Surrogate->PlaySound(ChangeColorSound);
    if (player) player->ChangeColor(ColorIndex);
    TraceContact(arrived, -1, false);
}

}  // namespace game
