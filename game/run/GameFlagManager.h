#pragma once
// The shared run state: the observable game phase and whether a tap is accepted. Only the run
// controller (KVSurrogate) writes them; many components observe the phase. Main thread only.
#include "engine/core/Component.h"
#include "engine/reactive/ObservableValue.h"
#include "game/core/KVGamePhase.h"

namespace game {

class GameFlagManager : public engine::Component {
  public:
    // Notifies synchronously on change only; a new subscriber gets the current phase at once.
    engine::ObservableValue<KVGamePhase> GamePhase{KVGamePhase::GameStart};
    // Taps (start area, the ball's input) and the ball's fall check act only while this is true.
    bool IsTouchable = false;
};

}  // namespace game
