#include "game/scene/SceneMaterials.h"

#include <string>

#include "engine/render/Material.h"
#include "engine/render/RenderResources.h"

namespace game {
namespace {

engine::Material& Lit(engine::RenderResources& resources, const char* name, const glm::vec4& color) {
    engine::Material& m = resources.Materials().Create(name, engine::ShaderKind::Lit);
    m.SetColor(engine::Material::BASE_COLOR, color);
    return m;
}

}  // namespace

SceneMaterials MakeSceneMaterials(engine::RenderResources& resources, const SceneConfig& config) {
    SceneMaterials m;
    m.ground = &Lit(resources, "Ground", config.Ground.color);
    m.wall = &Lit(resources, "Wall", config.BaseWall.color);
    // A colour wall shows its generated colour, set on its own instance at every placement.
    m.colorWall = &Lit(resources, "ColorWall", config.BaseWall.color);
    m.brokenWall = &Lit(resources, "BrokenWall", config.BrokenWall.color);
    m.fragment = &Lit(resources, "WallFragment", config.BrokenWall.color);
    m.crack = &resources.Materials().Create("Crack", engine::ShaderKind::Unlit, engine::BlendMode::Alpha);
    m.crack->SetColor(engine::Material::BASE_COLOR, config.BrokenWall.crackColor);
    m.crack->SetTexture(engine::Material::MAIN_TEX, nullptr);
    m.gatePanel = &Lit(resources, "GatePanel", glm::vec4(1.0f));
    m.shutter = &Lit(resources, "Shutter", config.ColorGate.shutterColor);
    m.ball = &Lit(resources, "Ball", config.Player.color);
    m.backdrop = &resources.Materials().Create("Backdrop", engine::ShaderKind::Gradient);
    m.backdrop->SetColor(engine::Material::COLOR, config.GradientBackground.TopColors.front());
    m.backdrop->SetColor(engine::Material::COLOR2, config.GradientBackground.BottomColors.front());
    for (size_t i = 0; i < config.Diamond.DiamondValues.size(); ++i) {
        std::string name = "Diamond" + std::to_string(i + 1);
        m.diamonds.push_back(&Lit(resources, name.c_str(), config.Diamond.DiamondValues[i]));
    }
    for (const engine::Texture& t :
         resources.CrackStages(config.BrokenWall.crackSeed, config.BrokenWall.crackTextures))
        m.crackTextures.push_back(&t);
    return m;
}

}  // namespace game
