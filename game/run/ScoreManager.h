#pragma once
// The run's score and the best score. The best score lives in the preferences store under
// "HIGHSCORE" (read through the scene's engine::Prefs service) and is written the moment a run
// beats it. Main thread only.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Prefs;
}

namespace game {

class ScoreManager : public engine::Component {
  public:
    static constexpr std::string_view HIGHSCORE = "HIGHSCORE";

    engine::ObservableValue<int> Score{
        0};  // the current run; raised (saturating) by IKVSurrogate::RaiseScore
    engine::ObservableValue<int> HighScore{0};  // the best ever

    // True once this run has beaten the stored best; false again after Reset.
    bool HasNewHighScore() const { return _hasNewHighScore; }

    // Score back to 0, best reloaded from the store. Called on start-up and for every new run.
    void Reset();

    void Start() override;  // Reset, then watch Score for new bests

  private:
    void OnScore(int score);
    engine::Prefs* Store() const;

    bool _hasNewHighScore = false;
    bool _watching = false;  // past the subscription's greeting
    engine::Subscription _scoreSubscription;
};

}  // namespace game
