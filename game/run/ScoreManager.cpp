#include "game/run/ScoreManager.h"

#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameTrace.h"

namespace game {

void ScoreManager::Start() {
    Reset();
    // The greeting delivers the current 0, which beats no best and is no score event.
    _scoreSubscription = Score.Subscribe([this](const int& score) {
        if (_watching) Trace(GetScene(), "score", [&] { return nlohmann::json{{"value", score}}; });
        OnScore(score);
    });
    _watching = true;
}

void ScoreManager::Reset() {
    Score.SetValue(0);
    engine::Prefs* store = Store();
    HighScore.SetValue(store ? store->GetInt(HIGHSCORE, 0) : 0);
    _hasNewHighScore = false;
}

void ScoreManager::OnScore(int score) {
    if (HighScore.Value() >= score) return;  // equalling the best is not a new best
    HighScore.SetValue(score);
    if (engine::Prefs* store = Store()) store->SetInt(HIGHSCORE, score);
    _hasNewHighScore = true;
}

engine::Prefs* ScoreManager::Store() const {
    return GetScene().GetService<engine::Prefs>();
}

}  // namespace game
