#pragma once
// One row of the ranking board: its number, the player's name, the score, and a background whose
// colour alternates down the list. The board fills the labels and the index when it places the
// row; the row colours itself before its first frame. Main thread only.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class RankingRow : public engine::Component {
  public:
    static constexpr glm::vec4 EVEN_COLOR{1.0f, 1.0f, 1.0f, 1.0f};  // white
    static constexpr glm::vec4 ODD_COLOR{0.5f, 0.5f, 0.5f, 1.0f};   // grey: the first row (index 1)

    // Designer-set: the row template's own objects.
    engine::Text* numberLabel = nullptr;
    engine::Text* nameLabel = nullptr;
    engine::Text* scoreLabel = nullptr;
    engine::Image* background = nullptr;
    int rowIndex = 0;  // 1 for the best entry

    static glm::vec4 ColorFor(int rowIndex) { return rowIndex % 2 == 0 ? EVEN_COLOR : ODD_COLOR; }

    void Start() override;
};

}  // namespace game
