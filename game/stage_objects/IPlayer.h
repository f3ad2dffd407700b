#pragma once
// The ball as the road's objects see it on contact: walls repaint it, a gate compares its colour and
// throws it back. Player implements it; walls and gates find it on the object that touched them.
// Main thread only.
#include "game/core/ColorIndex.h"

namespace game {

class IPlayer {
  public:
    // The wall's own colour, at every contact.
    virtual void ChangeColor(const ::game::ColorIndex& colorIndex) = 0;
    virtual int ColorIndex() const = 0;  // the palette index the ball carries now
    // A closed gate throws the ball back along its axis.
    virtual void PlayerFallRoad() = 0;

  protected:
    ~IPlayer() = default;
};

}  // namespace game
