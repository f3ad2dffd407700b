#pragma once
// The online ranking board. Not built yet: an empty component so the scene's wiring is complete.
// It stays closed while the player is not signed in, which for now is always.
#include "engine/core/Component.h"

namespace game {

class RankingController : public engine::Component {};

}  // namespace game
