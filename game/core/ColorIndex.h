#pragma once
// A colour together with its palette index. Colours are compared by Index alone, never by value:
// 0 is white (plain walls, a reset ball), 10 is grey (broken walls), 1 and up are entries of the
// designer's palette (GeneratorSettingParams::ColorWallColors).
// Code spells it StageGenerator::ColorIndex (game/generation/StageGenerator.h aliases this type);
// it lives here so the records and the ball need not depend on the generator.
#include <glm/vec4.hpp>

namespace game {

struct ColorIndex {
    glm::vec4 Color{0.0f};
    int Index = 0;

    ColorIndex() = default;
    ColorIndex(const glm::vec4& color, int index) : Color(color), Index(index) {}
};

}  // namespace game
