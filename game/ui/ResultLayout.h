#pragma once
// Lays the result screen's column out from what it shows: replay, then the revives that are on
// offer side by side (one alone sits centred; with none the row goes), then the revive price hint
// when it is shown, then the ranking button. Nothing leaves a hole. Runs as the screen comes up
// and on every frame it is up, so an offer withdrawn meanwhile closes up at once. Every element is
// a child of the screen, anchored and pivoted at its top centre; they must outlive this component.
// Main thread only.
#include "engine/core/Component.h"

namespace game {

class ResultLayout : public engine::Component {
  public:
    engine::Component* replay = nullptr;
    engine::Component* reviveWithCoin = nullptr;
    engine::Component* reviveWithAd = nullptr;
    engine::Component* reviveHint = nullptr;
    engine::Component* ranking = nullptr;
    float top = 0.0f;          // canvas units from the screen's top to the replay button's
    float gap = 0.0f;          // between rows, and between the two revives
    float hintGap = 0.0f;      // above and below the hint line
    float reviveWidth = 0.0f;  // each revive's width

    void OnEnable() override { Arrange(); }
    void Update() override { Arrange(); }

    void Arrange();
};

}  // namespace game
