#pragma once
// Placeholder for ball skins: carries nothing and does nothing yet; nothing refers to it.
#include "engine/core/Component.h"

namespace game {

class SkinManager : public engine::Component {};

}  // namespace game
