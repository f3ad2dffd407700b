#pragma once
// The game's three shared sound cues: the ball and the walls find them through
// IKVSurrogate::SoundComponent. Rewinds them when a run ends, so the next run's bounces, pass-road
// and combo sounds start again from their first variant. One per scene; main thread only.
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "game/core/KVGamePhase.h"
#include "game/sound/SoundPitch.h"
#include "game/sound/SoundSeq.h"
#include "game/sound/SoundSeqPitch.h"

namespace engine {
class Wiring;
}

namespace game {

class IKVSurrogate;

class SoundComponent : public engine::Component {
  public:
    IKVSurrogate* _surrogate = nullptr;  // injected

    SoundSeq TouchPlayer;  // designer-set: a new clip on each bounce
    SoundPitch PassRoad;   // designer-set: reaching the next road without a combo
    SoundSeqPitch Combo;   // designer-set: climbs through clips and pitches on a combo

    void Wire(engine::Wiring& wiring);  // "SoundComponent._surrogate"
    void Start() override;              // subscribes to the controller's game phase

  private:
    void OnPhase(KVGamePhase phase);

    engine::Subscription _phaseSubscription;
};

}  // namespace game
