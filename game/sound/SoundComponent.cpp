/*
 * Prepares the combo cue at start, then follows the run controller's game phase and rewinds the
 * shared cues once it reaches GameResult. Without a controller it stops after the preparation.
 */
#include "game/sound/SoundComponent.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Wiring.h"
#include "game/run/GameFlagManager.h"
#include "game/run/IKVSurrogate.h"

namespace game {

void SoundComponent::Wire(engine::Wiring& wiring) {
    wiring.Require(_surrogate, "SoundComponent._surrogate", "KVSurrogate");
}

void SoundComponent::Start() {
    Combo.ReserveCache();
    if (!RICOCHET_ASSERT(_surrogate && _surrogate->Manager,
                         "SoundComponent: no run controller to follow; the cues are never rewound"))
        return;
    _phaseSubscription =
        _surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& phase) { OnPhase(phase); });
}

void SoundComponent::OnPhase(KVGamePhase phase) {
    switch (phase) {
        case KVGamePhase::GameResult:
            // A new run climbs from the first variant again; the combo entries keep their own place.
            Combo.pitchIndex = 0;
            // Both combo positions go back together: pitchIndex counts reads of the entry that
            // index names, so a leftover count would make entry 0 hand over too early.
            Combo.index = 0;
            TouchPlayer.index = 0;
            PassRoad.index = 0;
            return;
        // These phases leave the cues where they are; a value outside the enum reaches the error
        // log below.
        case KVGamePhase::GameStart:
        case KVGamePhase::GameRunning:
        case KVGamePhase::GameRevive:
            return;
    }
    engine::Log::Error("SoundComponent: argument out of range: phase {0}", static_cast<int>(phase));
}

}  // namespace game
