/*
 * Builds the materials and textures the scene's objects share and sets the scene's light, all from
 * config values. MakeSceneMaterials creates each material in the RenderResources, mostly through
 * Lit, and fills the texture slots with images computed pixel by pixel on the CPU. Finished
 * textures are handed to the RenderResources, and the returned SceneMaterials holds only bare
 * pointers to what lives there, so the resources must outlive it. ApplySceneLighting is
 * independent of the materials and writes to the scene's suns and renderer settings.
 */
#include "game/scene/SceneMaterials.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Renderer.h"

namespace game {
namespace {

constexpr int SEAM_TEXTURE_SIZE = 64;
constexpr int PATTERN_TEXTURE_SIZE = 64;
constexpr int SPARKLE_TEXTURE_SIZE = 48;

engine::Material& Lit(engine::RenderResources& resources, const char* name, const glm::vec4& color) {
    engine::Material& m = resources.Materials().Create(name, engine::ShaderKind::Lit);
    m.SetColor(engine::Material::BASE_COLOR, color);
    return m;
}

// Clamps before scaling, because a value above 1 would wrap in the cast: 1.2 would give 306 and be
// stored as 50. Rounding to nearest turns 0.5 into 128, where plain truncation would give 127.
uint8_t Byte(float unit) {
    return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

// A frame round the face: the seam colour near every edge, soft over a pixel, clear inside. Every
// face of the pillar takes it, so a tile's top shows a square and its sides the joins to its
// neighbours.
engine::Texture SeamTexture(const glm::vec4& color, float width) {
    engine::Texture t("TileSeam", SEAM_TEXTURE_SIZE, SEAM_TEXTURE_SIZE);
    t.SetWrap(engine::TextureWrap::Clamp);
    const float n = static_cast<float>(SEAM_TEXTURE_SIZE);
    for (int y = 0; y < SEAM_TEXTURE_SIZE; ++y)
        for (int x = 0; x < SEAM_TEXTURE_SIZE; ++x) {
            // Sampling at pixel centres keeps the frame symmetric: the first and the last pixel
            // are both half a pixel from their rim.
            const float u = (static_cast<float>(x) + 0.5f) / n, v = (static_cast<float>(y) + 0.5f) / n;
            const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));  // 0 at the rim
            // Width and edge are fractions of the face, and multiplying by n turns their
            // difference into pixels. With a width of 0.05 the frame is 3.2 pixels: centres at
            // 0.5, 1.5 and 2.5 get full coverage, the one at 3.5 gets 0.2 and the one at 4.5 gets
            // none.
            const float coverage = std::clamp((width - edge) * n + 0.5f, 0.0f, 1.0f);
            t.SetPixel(x, y, {Byte(color.r), Byte(color.g), Byte(color.b), Byte(coverage * color.a)});
        }
    return t;
}

// The engine's white pattern, marksPerFace repeats across a face, its marks as strong as the scene
// file asks. The engine draws four repeats across a texture, so a larger one, cut down to its first
// marksPerFace repeats, makes larger marks that still tile.
engine::Texture PatternTexture(engine::Pattern pattern, float alpha, int marksPerFace) {
    constexpr int ENGINE_REPEATS = 4;
    const engine::Texture full = engine::ProceduralTextures::MakePattern(
        pattern, PATTERN_TEXTURE_SIZE * ENGINE_REPEATS / marksPerFace);
    engine::Texture t(full.Name(), PATTERN_TEXTURE_SIZE, PATTERN_TEXTURE_SIZE);
    float strongest = 0.0f;
    for (int y = 0; y < PATTERN_TEXTURE_SIZE; ++y)
        for (int x = 0; x < PATTERN_TEXTURE_SIZE; ++x)
            strongest = std::max(strongest, full.Pixel(x, y).a / 255.0f);
    // Scales by the strongest alpha found in the copied part, so that pixel ends at the requested
    // alpha and softer ones keep their proportion. With a peak of 0.5 and a requested 0.4 the
    // scale is 0.8, and a pixel of 0.25 becomes 0.2. A pattern without marks stays clear instead
    // of dividing by zero.
    const float scale = strongest > 0.0f ? alpha / strongest : 0.0f;
    for (int y = 0; y < PATTERN_TEXTURE_SIZE; ++y)
        for (int x = 0; x < PATTERN_TEXTURE_SIZE; ++x) {
            glm::u8vec4 p = full.Pixel(x, y);
            p.a = Byte(p.a / 255.0f * scale);
            t.SetPixel(x, y, p);
        }
    return t;
}

// A four-pointed star: two thin rays crossing over a small round glow, white, its shape in alpha.
engine::Texture SparkleTexture() {
    engine::Texture t("Sparkle", SPARKLE_TEXTURE_SIZE, SPARKLE_TEXTURE_SIZE);
    t.SetWrap(engine::TextureWrap::Clamp);
    const float half = static_cast<float>(SPARKLE_TEXTURE_SIZE) * 0.5f;
    for (int y = 0; y < SPARKLE_TEXTURE_SIZE; ++y)
        for (int x = 0; x < SPARKLE_TEXTURE_SIZE; ++x) {
            const float dx = std::abs((static_cast<float>(x) + 0.5f - half) / half);  // 0 centre, 1 edge
            const float dy = std::abs((static_cast<float>(y) + 0.5f - half) / half);
            // Strength falls with the square of the distance left to the edge, so halfway out a
            // ray has a quarter of its strength. The divisor shrinks from 0.07 at the centre to
            // 0.02 at the tip, which narrows the ray as it fades.
            auto ray = [](float along, float across) {
                const float taper = std::max(1.0f - along, 0.0f);
                return taper * taper * std::exp(-across * across / (0.02f + 0.05f * taper));
            };
            const float glow = std::exp(-(dx * dx + dy * dy) / 0.08f);
            // Taking the largest of the three shapes, not their sum, keeps the centre from
            // saturating into a blob where both rays and the glow overlap.
            const float a = std::clamp(std::max({ray(dx, dy), ray(dy, dx), glow}), 0.0f, 1.0f);
            t.SetPixel(x, y, {255, 255, 255, Byte(a)});
        }
    return t;
}

// The result is indexed by palette colour, so entry i comes from patterns[i - 1]. It ends at the
// shorter of the two lists: five colours with three patterns give entries 0 to 3, and colour 4 has
// no entry. Users must check the size before indexing.
std::vector<const engine::Texture*> PalettePatternTextures(engine::RenderResources& resources,
                                                           const ColorPatternConfig& config,
                                                           size_t paletteColors) {
    std::vector<const engine::Texture*> patterns;
    if (!config.enabled) return patterns;
    patterns.push_back(nullptr);  // white carries no mark
    for (size_t index = 1; index < paletteColors && index - 1 < config.patterns.size(); ++index)
        patterns.push_back(&resources.AddTexture(
            PatternTexture(config.patterns[index - 1], config.alpha, config.marksPerFace)));
    return patterns;
}

}  // namespace

SceneMaterials MakeSceneMaterials(engine::RenderResources& resources, const SceneConfig& config) {
    SceneMaterials m;
    m.ground = &Lit(resources, "Ground", config.Ground.color);
    if (config.Ground.edgeWidth > 0.0f && config.Ground.edgeColor.a > 0.0f)
        m.ground->SetTexture(
            engine::Material::MAIN_TEX,
            &resources.AddTexture(SeamTexture(config.Ground.edgeColor, config.Ground.edgeWidth)));
    m.wall = &Lit(resources, "Wall", config.BaseWall.color);
    // A colour wall shows its generated colour and mark, set on its own instance at every placement;
    // the texture slot exists from the start so a placement only changes it.
    m.colorWall = &Lit(resources, "ColorWall", config.BaseWall.color);
    m.colorWall->SetTexture(engine::Material::MAIN_TEX, nullptr);
    m.brokenWall = &Lit(resources, "BrokenWall", config.BrokenWall.color);
    // Has the broken wall's colour but is a material of its own, so the pieces and the intact body
    // can be changed separately.
    m.fragment = &Lit(resources, "WallFragment", config.BrokenWall.color);
    m.crack = &resources.Materials().Create("Crack", engine::ShaderKind::Unlit, engine::BlendMode::Alpha);
    m.crack->SetColor(engine::Material::BASE_COLOR, config.BrokenWall.crackColor);
    m.crack->SetTexture(engine::Material::MAIN_TEX, nullptr);
    m.gatePanel = &Lit(resources, "GatePanel", glm::vec4(1.0f));
    m.gatePanel->SetTexture(engine::Material::MAIN_TEX, nullptr);
    m.shutter = &Lit(resources, "Shutter", config.ColorGate.shutterColor);
    m.ball = &Lit(resources, "Ball", config.Player.color);
    m.backdrop = &resources.Materials().Create("Backdrop", engine::ShaderKind::Gradient);
    // Both gradient lists need at least one colour, since front() on an empty vector is undefined.
    m.backdrop->SetColor(engine::Material::COLOR, config.GradientBackground.TopColors.front());
    m.backdrop->SetColor(engine::Material::COLOR2, config.GradientBackground.BottomColors.front());
    m.sparkle = &resources.Materials().Create(SPARKLE_MATERIAL, engine::ShaderKind::Particle,
                                              engine::BlendMode::Alpha);
    m.sparkle->SetColor(engine::Material::BASE_COLOR, glm::vec4(1.0f));
    m.sparkle->SetTexture(engine::Material::MAIN_TEX, &resources.AddTexture(SparkleTexture()));
    // Names count from 1 while the vector counts from 0, so a diamond of value 3 uses diamonds[2],
    // named "Diamond3". The diamond template takes the first entry, so the list must not be empty.
    for (size_t i = 0; i < config.Diamond.DiamondValues.size(); ++i) {
        std::string name = "Diamond" + std::to_string(i + 1);
        m.diamonds.push_back(&Lit(resources, name.c_str(), config.Diamond.DiamondValues[i]));
    }
    // Binds by reference because the address is kept: a pointer to a loop copy would dangle after
    // each pass.
    for (const engine::Texture& t :
         resources.CrackStages(config.BrokenWall.crackSeed, config.BrokenWall.crackTextures))
        m.crackTextures.push_back(&t);
    m.palettePatterns = PalettePatternTextures(resources, config.ColorPatterns,
                                               config.GeneratorSettings.ColorWallColors.size());
    return m;
}

void ApplySceneLighting(engine::Scene& scene, const LightingConfig& lighting) {
    // The pitch applies first, about the x axis, and the yaw then turns the tilted light about the
    // vertical. In the other order the yaw axis itself would be tilted, and changing sunYaw would
    // alter the sun's height.
    const glm::quat pose = engine::Transform::FromYawDegrees(lighting.sunYaw) *
                           glm::angleAxis(glm::radians(lighting.sunPitch), glm::vec3(1.0f, 0.0f, 0.0f));
    for (engine::DirectionalLight* sun : scene.FindComponents<engine::DirectionalLight>()) {
        sun->GetTransform().SetRotation(pose);
        sun->color = lighting.sunColor;
        sun->intensity = lighting.sunIntensity;
    }
    auto* renderer = scene.GetService<engine::Renderer>();
    if (!renderer) return;
    engine::RenderSettings& settings = renderer->Settings();
    settings.ambientSky = lighting.ambientSky;
    settings.ambientGround = lighting.ambientGround;
    settings.fadeStartY = lighting.fadeStartY;
    settings.fadeDepth = lighting.fadeDepth;
}

}  // namespace game
