#include "game/scene/StageTemplates.h"

#include <algorithm>

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderResources.h"
#include "game/core/KVTags.h"
#include "game/scene/SceneSounds.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/BrokenWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/ColorWall.h"
#include "game/stage_objects/Diamond.h"
#include "game/stage_objects/Ground.h"
#include "game/stage_objects/Shutter.h"
#include "game/stage_objects/WallParticle.h"

namespace game {
namespace {

engine::SceneObject& Child(engine::SceneObject& parent, const char* name, const glm::vec3& localPosition,
                           const glm::vec3& localScale = glm::vec3(1.0f)) {
    engine::SceneObject& child = parent.GetScene().CreateObject(name, &parent.GetTransform());
    child.GetTransform().SetLocalPosition(localPosition);
    child.GetTransform().SetLocalScale(localScale);
    return child;
}

void Trigger(engine::SceneObject& object, const glm::vec3& size, std::string_view tag) {
    object.AddComponent<engine::BoxCollider>(size).SetTrigger(true);
    object.SetTag(std::string(tag));
}

// The intact body, the crack overlay (a holder the wall scales per crack, around a mesh a hair
// larger than the body so it shows on every face) and the fracture effect with its fragments. The
// overlay hangs under the body: the burst hides the body, and the cracks must go with it instead
// of floating over the road where the wall stood.
struct BrokenWallParts {
    engine::SceneObject* body;
    engine::SceneObject* overlay;
    engine::MeshRenderer* overlayRenderer;
    WallParticle* particle;
};

BrokenWallParts BuildBrokenWallParts(engine::SceneObject& root, const BrokenWallConfig& broken,
                                     const glm::vec3& size, const SceneMaterials& m,
                                     const engine::RenderResources& r) {
    BrokenWallParts parts{};
    parts.body = &Child(root, "Body", glm::vec3(0.0f), size);
    parts.body->AddComponent<engine::MeshRenderer>(&r.Cube(), m.brokenWall);

    parts.overlay = &Child(*parts.body, "Crack", glm::vec3(0.0f));
    engine::SceneObject& crackMesh = Child(*parts.overlay, "CrackMesh", glm::vec3(0.0f), glm::vec3(1.01f));
    parts.overlayRenderer = &crackMesh.AddComponent<engine::MeshRenderer>(&r.Cube(), m.crack);
    parts.overlay->SetActive(false);

    engine::SceneObject& fracture = Child(root, "Fracture", glm::vec3(0.0f));
    const FragmentConfig& f = broken.fragments;
    const glm::vec3 piece(size.x / static_cast<float>(f.columns), size.y / static_cast<float>(f.rows),
                          size.z);
    int variant = 0;
    for (int row = 0; row < f.rows; ++row)
        for (int column = 0; column < f.columns; ++column) {
            const glm::vec3 at(-0.5f * size.x + (static_cast<float>(column) + 0.5f) * piece.x,
                               -0.5f * size.y + (static_cast<float>(row) + 0.5f) * piece.y, 0.0f);
            engine::SceneObject& fragment = Child(fracture, "Fragment", at, piece);
            fragment.AddComponent<engine::MeshRenderer>(&r.Shard(variant++), m.fragment);
            fragment.AddComponent<engine::RigidBody>().SetMass(f.mass);
        }
    parts.particle = &fracture.AddComponent<WallParticle>();
    // Hidden until the wall bursts; its fragments stay out of the physics world meanwhile.
    fracture.SetActive(false);
    return parts;
}

}  // namespace

engine::Template MakeGroundTemplate(const TemplateSources& s) {
    engine::Template t;
    t.name = "Ground";
    t.localScale = s.config.Ground.scale;
    t.build = [mesh = &s.resources.Cube(), material = s.materials.ground](engine::SceneObject& tile) {
        tile.AddComponent<engine::MeshRenderer>(mesh, material);
        // Solid, not a trigger: tiles touch their neighbours, and two solid statics are never
        // paired, so the road costs the physics step nothing until the ball or the play area
        // (both triggers) meets a tile, which still reports enter and exit.
        tile.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));  // the unit cube, scaled with the tile
        tile.SetTag(std::string(KVTags::GroundTag));
        tile.AddComponent<Ground>();
    };
    return t;
}

engine::Template MakeWallTemplate(const TemplateSources& s) {
    engine::Template t;
    t.name = "Wall";
    t.localScale = s.config.BaseWall.size;
    t.build = [mesh = &s.resources.Cube(), material = s.materials.wall](engine::SceneObject& wall) {
        wall.AddComponent<engine::MeshRenderer>(mesh, material);
        Trigger(wall, glm::vec3(1.0f), KVTags::WallTag);
        wall.AddComponent<BaseWall>().Type = WallType::Normal;
    };
    return t;
}

engine::Template MakeColorWallTemplate(const TemplateSources& s) {
    engine::Template t;
    t.name = "ColorWall";
    t.localScale = s.config.BaseWall.size;
    Sound changeColor = MakeSound(s.clips, s.config.ColorWall.ChangeColorSound, "ColorWall.ChangeColorSound");
    t.build = [mesh = &s.resources.Cube(), material = s.materials.colorWall, changeColor,
               patterns = &s.materials.palettePatterns](engine::SceneObject& wall) {
        // The wall's own renderer shows its colour: ColorWall takes this renderer's instance.
        wall.AddComponent<engine::MeshRenderer>(mesh, material);
        Trigger(wall, glm::vec3(1.0f), KVTags::WallTag);
        ColorWall& colorWall = wall.AddComponent<ColorWall>();
        colorWall.ChangeColorSound = changeColor;
        colorWall.Patterns = *patterns;
    };
    return t;
}

engine::Template MakeBrokenWallTemplate(const TemplateSources& s) {
    engine::Template t;
    t.name = "BrokenWall";
    // The root keeps a unit scale: the wall sets its crack overlay's scale from the root's, and the
    // overlay must only grow by the designer's BrakeScales.
    t.localScale = glm::vec3(1.0f);
    const BrokenWallConfig broken = s.config.BrokenWall;
    const glm::vec3 size = s.config.BaseWall.size;
    Sound brokenSound = MakeSound(s.clips, broken.BrokenSound, "BrokenWall.BrokenSound");
    SoundPitch crackSound = MakeSoundPitch(s.clips, broken.CrackSound, "BrokenWall.CrackSound");
    const SceneMaterials* m = &s.materials;
    const engine::RenderResources* r = &s.resources;
    t.build = [broken, size, brokenSound, crackSound, m, r](engine::SceneObject& root) {
        Trigger(root, size, KVTags::WallTag);
        BrokenWallParts parts = BuildBrokenWallParts(root, broken, size, *m, *r);
        BrokenWall& wall = root.AddComponent<BrokenWall>();
        wall.Particle = parts.particle;
        wall.CrackSound = crackSound;
        wall.BrokenSound = brokenSound;
        wall.Textures = m->crackTextures;
        wall.BrakeScales = broken.BrakeScales;
        wall._brakePower = broken._brakePower;
        wall._wallCrack = parts.body;
        wall._crackTexture = parts.overlay;
        wall._renderer = parts.overlayRenderer;
    };
    return t;
}

engine::Template MakeGateTemplate(const TemplateSources& s) {
    engine::Template t;
    t.name = "ColorGate";
    t.localScale = glm::vec3(1.0f);
    const ColorGateConfig gate = s.config.ColorGate;
    Sound pass = MakeSound(s.clips, gate.PassRoad, "ColorGate.PassRoad");
    Sound ban = MakeSound(s.clips, gate.BanRoad, "ColorGate.BanRoad");
    Sound bounce = MakeSound(s.clips, gate.BounceSound, "Shutter.BounceSound");
    t.build = [gate, pass, ban, bounce, mesh = &s.resources.Cube(), panelMaterial = s.materials.gatePanel,
               shutterMaterial = s.materials.shutter,
               patterns = &s.materials.palettePatterns](engine::SceneObject& root) {
        Trigger(root, gate.triggerSize, KVTags::GateTag);
        engine::SceneObject& panel = Child(root, "Gate", glm::vec3(0.0f, gate.panelY, 0.0f), gate.panelSize);
        panel.AddComponent<engine::MeshRenderer>(mesh, panelMaterial);
        // The shutter drops to local y -1 when it closes: its rail is raised so that closed it stands
        // across the road at the ball's height, and open it waits above.
        engine::SceneObject& rail = Child(root, "ShutterRail", glm::vec3(0.0f, gate.shutterRailY, 0.0f));
        engine::SceneObject& shutter = Child(rail, "Shutter", gate.shutterRestPosition);
        engine::SceneObject& slab = Child(shutter, "ShutterBody", glm::vec3(0.0f), gate.shutterSize);
        slab.AddComponent<engine::MeshRenderer>(mesh, shutterMaterial);
        shutter.AddComponent<Shutter>().BounceSound = bounce;
        ColorGate& colorGate = root.AddComponent<ColorGate>();
        colorGate.PassRoad = pass;
        colorGate.BanRoad = ban;
        colorGate.Gate = &panel;
        colorGate.Shutter = &shutter;
        colorGate.Patterns = *patterns;
    };
    return t;
}

engine::Template MakeDiamondTemplate(const TemplateSources& s) {
    engine::Template t;
    t.name = "Diamond";
    t.localScale = s.config.Diamond.size;
    const DiamondConfig diamond = s.config.Diamond;
    Sound getCoin = MakeSound(s.clips, diamond.GetCoin, "Diamond.GetCoin");
    // The sphere's radius scales with the largest axis of the diamond's scale.
    const float localRadius =
        diamond.triggerRadius / std::max({diamond.size.x, diamond.size.y, diamond.size.z});
    t.build = [diamond, getCoin, localRadius, mesh = &s.resources.Diamond(),
               material = s.materials.diamonds.front()](engine::SceneObject& root) {
        root.AddComponent<engine::MeshRenderer>(mesh, material);
        root.AddComponent<engine::SphereCollider>(localRadius).SetTrigger(true);
        root.SetTag(std::string(KVTags::CoinTAG));
        Diamond& d = root.AddComponent<Diamond>();
        d.RotateAmount = diamond.RotateAmount;
        d.GetCoin = getCoin;
    };
    return t;
}

engine::Template MakeEffectTemplate(const char* name, const EffectConfig& effect, uint32_t seed) {
    engine::ParticleSettings settings;
    settings.count = effect.count;
    settings.lifetime = effect.lifetime;
    settings.startSpeedMin = effect.speedMin;
    settings.startSpeedMax = effect.speedMax;
    settings.startSize = effect.startSize;
    settings.endSize = effect.endSize;
    settings.gravity = effect.gravity;
    settings.drag = effect.drag;
    settings.colors = effect.colors;
    settings.stopAction = engine::StopAction::Disable;
    settings.seed = seed;
    engine::Template t;
    t.name = name;
    const bool sparkle = effect.look == ParticleLook::Sparkle;
    t.build = [settings, sparkle](engine::SceneObject& object) {
        engine::ParticleSystem& particles = object.AddComponent<engine::ParticleSystem>(settings);
        // The sparkle is the scene's material (SceneMaterials); a scene without it keeps the dot.
        if (auto* resources = object.GetScene().GetService<engine::RenderResources>(); resources && sparkle)
            particles.material = resources->Materials().Find(SPARKLE_MATERIAL);
    };
    return t;
}

}  // namespace game
