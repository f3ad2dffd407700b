#include "game/ui/Debug.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Wiring.h"
#include "engine/ui/Text.h"
#include "game/core/GameFlagManager.h"
#include "game/core/KVSurrogate.h"

namespace game::AddScript::UI {

namespace {

// One decimal, halves away from zero: the ball speeds up in tenths, and a float's own shortest text
// reads 7.0999994 where a person reads 7.1. Rounded in double, where a float times ten is exact.
std::string SpeedText(float speed) {
    char text[32];
    std::snprintf(text, sizeof text, "Speed:%.1f", std::round(static_cast<double>(speed) * 10.0) / 10.0);
    return text;
}

}  // namespace

void Debug::Wire(engine::Wiring& wiring) {
    wiring.Require(_surrogate, "Debug._surrogate");
}

void Debug::Start() {
    _phase = _surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& phase) {
        if (GamePhase) GamePhase->SetText(KVGamePhaseName(phase));
    });
    _arrived = _surrogate->PlayerArrivedNextRoad.Subscribe([this](const PlayerArrive& arrive) {
        if (Speed) Speed->SetText(SpeedText(arrive.speed));
    });
}

void Debug::Update() {
    if (!isTouchable) return;
    // Written only when the flag flips: the same text every frame would be a string per frame.
    const int touchable = _surrogate->Manager->IsTouchable ? 1 : 0;
    if (touchable == _shownTouchable) return;
    _shownTouchable = touchable;
    isTouchable->SetText(engine::FormatNumbered("IsTouchable:{0}", {engine::ToLogText(touchable == 1)}));
}

}  // namespace game::AddScript::UI
