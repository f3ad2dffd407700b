/*
 * Steps a material through parallel lists of top and bottom colours. Awake takes the material and
 * draws the starting entry, which Start applies at once. From then on each GameStart phase and
 * each StageArriveMax event calls ChangeGradient, which applies the entry at Index and moves Index
 * on, so Index names the next gradient, not the visible one.
 */
#include "game/camera/GradientBackground.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Wiring.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameTrace.h"
#include "game/core/TraceJson.h"
#include "game/generation/StageGenerator.h"
#include "game/hub/KVSurrogate.h"
#include "game/run/GameFlagManager.h"

namespace game {

void GradientBackground::Wire(engine::Wiring& wiring) {
    wiring.Require(_surrogate, "GradientBackground._surrogate");
}

void GradientBackground::Awake() {
    if (auto* renderer = Object().GetComponent<engine::MeshRenderer>())
        _gradientMat = renderer->MaterialInstance();
    if (!_gradientMat)
        engine::Log::Warning("GradientBackground on {0}: no material to colour", Object().Name());
    Index = GetScene().GetRandom().Range(0, static_cast<int>(TopColors.size()));
}

void GradientBackground::Start() {
    ChangeGradient();
    // The first gradient is already applied by now, so without a run controller the backdrop still
    // has its colours and merely stays on them.
    if (!RICOCHET_ASSERT(_surrogate && _surrogate->Manager,
                         "GradientBackground: no run controller to follow; the backdrop never changes"))
        return;
    _phaseSubscription =
        _surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& p) { OnPhase(p); });
    if (_surrogate->Generator)
        _arriveMaxSubscription = _surrogate->Generator->Distribution().StageArriveMax.Subscribe(
            [this](const bool&) { ChangeGradient(); });
}

void GradientBackground::OnPhase(KVGamePhase phase) {
    if (phase == KVGamePhase::GameStart) ChangeGradient();
}

void GradientBackground::ChangeGradient() {
    const int count = static_cast<int>(TopColors.size());
    if (count == 0) return;
    // The lists can differ in length, so Index must fit both. With 3 top and 2 bottom colours,
    // Index 2 logs the error and goes back to 0; the material keeps its colours until the next
    // change applies entry 0.
    if (Index < 0 || Index >= count || Index >= static_cast<int>(BottomColors.size())) {
        engine::Log::Error("GradientBackground: no gradient {0} (top colours {1}, bottom colours {2})", Index,
                           count, BottomColors.size());
        Index = 0;
        return;
    }
    if (_gradientMat) {
        _gradientMat->SetColor(engine::Material::COLOR, TopColors[Index]);
        _gradientMat->SetColor(engine::Material::COLOR2, BottomColors[Index]);
    }
    Trace(GetScene(), "backdrop", [&] {
        return nlohmann::json{{"index", Index},
                              {"top", TraceJson(TopColors[Index])},
                              {"bottom", TraceJson(BottomColors[Index])}};
    });
    // Advances last, so the trace reports the entry just applied. With 3 entries, 2 wraps to 0.
    Index = (Index + 1) % count;
}

}  // namespace game
