/*
 * Feeds the labels in two ways: phase and speed come through subscriptions made in Start, the
 * touchable flag is polled in Update. A label may be left unset, but the controller has to be
 * wired before Start, since both methods dereference it.
 */
#include "game/ui/Debug.h"

#include "engine/core/Log.h"
#include "engine/core/Wiring.h"
#include "engine/ui/Text.h"
#include "game/core/TextForm.h"
#include "game/hub/KVSurrogate.h"
#include "game/run/GameFlagManager.h"

namespace game::AddScript::UI {

void Debug::Wire(engine::Wiring& wiring) {
    wiring.Require(_surrogate, "Debug._surrogate");
}

void Debug::Start() {
    _phase = _surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& phase) {
        if (GamePhase) GamePhase->SetText(KVGamePhaseName(phase));
    });
    _arrived = _surrogate->PlayerArrivedNextRoad.Subscribe([this](const PlayerArrive& arrive) {
        if (Speed) Speed->SetText(engine::FormatNumbered("Speed:{0}", {OneDecimalText(arrive.speed)}));
    });
}

void Debug::Update() {
    if (!isTouchable) return;
    // Written only when the flag flips: the same text every frame would be a string per frame.
    const int touchable = _surrogate->Manager->IsTouchable ? 1 : 0;
    // The starting -1 equals neither 0 nor 1, so the first poll writes the label.
    if (touchable == _shownTouchable) return;
    _shownTouchable = touchable;
    isTouchable->SetText(engine::FormatNumbered("IsTouchable:{0}", {engine::ToLogText(touchable == 1)}));
}

}  // namespace game::AddScript::UI
