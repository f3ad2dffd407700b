/*
 * Tints the row's background from rowIndex, which must be set before Start.
 */
#include "game/ranking/RankingRow.h"

#include "engine/ui/Image.h"

namespace game {

void RankingRow::Start() {
    if (background) background->SetColor(ColorFor(rowIndex));
}

}  // namespace game
