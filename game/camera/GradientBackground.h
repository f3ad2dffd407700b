#pragma once
// The backdrop's two-colour vertical gradient ("_Color" top, "_Color2" bottom on the material of
// its own MeshRenderer). Starts at a random entry of the designer's lists and steps to the next
// one at every run's start (and on each of the stage distribution's StageArriveMax events).
// Main thread only.
#include <glm/vec4.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "game/core/KVGamePhase.h"

namespace engine {
class Material;
class Wiring;
}  // namespace engine

namespace game {

class KVSurrogate;

class GradientBackground : public engine::Component {
  public:
    KVSurrogate* _surrogate = nullptr;    // injected
    std::vector<glm::vec4> TopColors;     // designer-set: top colour of each gradient (at least one)
    std::vector<glm::vec4> BottomColors;  // designer-set: parallel to TopColors
    int Index = 0;                        // the entry the next change applies

    void Wire(engine::Wiring& wiring);  // "GradientBackground._surrogate"
    void Awake() override;              // takes its renderer's own material; Index = a random entry
    // Applies the first entry, then follows the phase and the distribution's StageArriveMax.
    void Start() override;

    // Applies TopColors[Index] / BottomColors[Index], then Index = (Index + 1) mod the count.
    void ChangeGradient();

    engine::Material* GradientMaterial() const { return _gradientMat; }

  private:
    void OnPhase(KVGamePhase phase);

    engine::Material* _gradientMat = nullptr;
    engine::Subscription _phaseSubscription;
    engine::Subscription _arriveMaxSubscription;
};

}  // namespace game
