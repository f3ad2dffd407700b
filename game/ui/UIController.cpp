#include "game/ui/UIController.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Wiring.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "game/hub/KVSurrogate.h"
#include "game/ranking/RankingController.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/ScoreManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/EventTriggerUtil.h"
#include "game/ui/PopFadeUI.h"
#include "game/ui/PopupUI.h"

namespace game {

namespace {

// "{0}" with a whole number is the number's digits; written from a buffer on the stack, a label
// that follows the coins or the score costs a pick-up or an arrival no allocation.
void SetNumber(engine::Text* label, int value, std::string_view prefix = {}) {
    if (!label) return;
    char text[48];
    char* end = std::copy(prefix.begin(), prefix.end(), text);
    end = std::to_chars(end, text + sizeof text, value).ptr;
    label->SetText(std::string_view(text, static_cast<size_t>(end - text)));
}

void Show(engine::Component* element, bool shown) {
    if (element) element->Object().SetActive(shown);
}

void Render(engine::Text* label, bool rendered) {
    if (label) label->SetEnabled(rendered);
}

bool Reachable(const engine::Scene& scene) {
    const auto* app = scene.GetService<engine::Application>();
    // A scene that knows nothing of the network behaves as a connected one.
    return !app || app->Reachability() != engine::NetworkReachability::NotReachable;
}

// Written before the coin revive's price when the coins fall short of it: "REVIVE COSTS ◆30".
constexpr std::string_view REVIVE_HINT = "REVIVE COSTS \u25C6";

}  // namespace

void UIController::Wire(engine::Wiring& wiring) {
    wiring.Require(_surrogate, "UIController._surrogate");
    wiring.Require(_sound, "UIController._sound");
    wiring.Require(_score, "UIController._score");
}

void UIController::Start() {
    CoinManager& coins = *_surrogate->Coin();
    size_t n = 0;
    auto keep = [&](engine::Subscription subscription) {
        if (RICOCHET_ASSERT(n < _subscriptions.size(), "UIController: more subscriptions than SUBSCRIPTIONS"))
            _subscriptions[n++] = std::move(subscription);
    };
    keep(_surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& p) { OnPhase(p); }));
    keep(_surrogate->PlayerArrivedNextRoad.Subscribe([this](const PlayerArrive& a) { OnArrived(a); }));
    keep(_surrogate->PlayerGetCoin.Subscribe([this](const int&) {
        if (GoldPopup) GoldPopup->PlayTween();
    }));
    keep(coins.Coins.Subscribe([this](const int& v) { SetNumber(gold, v); }));
    keep(_score->Score.Subscribe([this](const int& v) { SetNumber(score, v); }));
    keep(_score->HighScore.Subscribe([this](const int& v) { SetNumber(bestScore, v); }));
    if (StartGame) {
        EventTriggerUtil::Register(
            *StartGame, engine::EventTriggerType::PointerDown,
            [this](const engine::PointerEventData&) {
                // Taps open only once the run's first stage stands; earlier touches are dropped.
                if (!_surrogate->Manager->IsTouchable) return;
                PlayUI();
                _surrogate->GameStart();
            },
            true);
    }
    keep(_sound->IsMute.Subscribe([this](const bool& muted) { OnMute(muted); }));
    if (muteButton)
        keep(muteButton->OnClick().Subscribe([this](const engine::Unit&) { _sound->ToggleMute(); }));
    if (unMuteButton)
        keep(unMuteButton->OnClick().Subscribe([this](const engine::Unit&) {
            _sound->ToggleMute();
            PlayUI();
        }));
    if (ShowRankingButton)
        keep(ShowRankingButton->OnClick().Subscribe([this](const engine::Unit&) {
            if (_surrogate->RankingController)
                _surrogate->RankingController->ShowRanking(_score->HighScore.Value());
        }));
    if (ContinueGameButton)
        keep(ContinueGameButton->OnClick().Subscribe([this](const engine::Unit&) { ContinueGame(); }));
    if (replayButton) keep(replayButton->OnClick().Subscribe([this](const engine::Unit&) { ReplayGame(); }));
    if (ReviveWithCoin)
        keep(ReviveWithCoin->OnClick().Subscribe([this](const engine::Unit&) { ReviveGameUseCoin(); }));
    if (ReviveWithRewardVideo)
        keep(ReviveWithRewardVideo->OnClick().Subscribe(
            [this](const engine::Unit&) { ReviveGameShowReward(); }));
    keep(_surrogate->ReachRewardReviveLimit.Subscribe(
        [this](const bool& reached) { Show(ReviveWithRewardVideo, !reached); }));
}

void UIController::OnPhase(KVGamePhase phase) {
    switch (phase) {
        case KVGamePhase::GameStart:
            OnGameReady();
            break;
        case KVGamePhase::GameRunning:
            OnGameStart();
            break;
        case KVGamePhase::GameResult:
            OnGameResult();
            break;
        case KVGamePhase::GameRevive:
            break;  // the revive's own press already set the screens
    }
}

void UIController::OnArrived(const PlayerArrive& arrive) {
    if (ScorePopup) ScorePopup->PlayTween();
    if (arrive.combo < 2) return;
    SetNumber(scoreIncrement, arrive.combo, "+");  // "+{0}" with the combo
    if (ScoreIncrementEffect) ScoreIncrementEffect->PlayTween();
}

void UIController::OnMute(bool muted) {
    Show(unMuteButton, !muted);
    Show(muteButton, muted);
}

void UIController::OnGameReady() {
    Render(bestScore, _score->HighScore.Value() > 0);
    Show(StartUI, true);
}

void UIController::OnGameStart() {
    Render(bestScore, false);
    Show(StartUI, false);
    Show(GameUI, true);
}

void UIController::OnGameResult() {
    Render(bestScore, true);
    Show(GameUI, false);
    if (auto* scheduler = GetScene().GetService<engine::ReactiveScheduler>())
        _resultTimer =
            scheduler->Timer(RESULT_DELAY_SECONDS).Subscribe([this](const engine::Unit&) { ShowResult(); });
    else
        RICOCHET_ASSERT(false,
                        "UIController: no ReactiveScheduler in the scene; the result screen never shows");

    CoinManager& coins = *_surrogate->Coin();
    SetNumber(NeedCoinForRevive, coins.NeedCoinForRevive());
    Show(ReviveWithCoin, coins.CanReviveUseCoin());
    SetNumber(ReviveCoinHint, coins.NeedCoinForRevive(), REVIVE_HINT);
    Show(ReviveCoinHint, !coins.CanReviveUseCoin());
    Show(NewBestBadge, _score->HasNewHighScore());
    // Only ever hides: once offline at a result, the offer stays withdrawn until the next replay.
    if (ReviveWithRewardVideo && ReviveWithRewardVideo->Object().ActiveSelf())
        Show(ReviveWithRewardVideo, Reachable(GetScene()));
}

void UIController::ReplayGame() {
    PlayUI();
    Show(ResultUI, false);
    Show(StartUI, true);
    _surrogate->Reset();
}

void UIController::ReviveGameUseCoin() {
    CoinManager& coins = *_surrogate->Coin();
    coins.RemoveCoins(coins.NeedCoinForRevive());
    _surrogate->PlaySound(Revive);
    Render(bestScore, false);
    Show(ResultUI, false);
    Show(GameUI, true);
    ShowContinueLater();
    _surrogate->GameRevive();
}

void UIController::ReviveGameShowReward() {
    _surrogate->PlaySound(Revive);
    Render(bestScore, false);
    Show(ResultUI, false);
    Show(GameUI, true);
    ShowContinueLater();
    // The revive is granted at once; it waits neither for the advertisement nor for any reward.
    _surrogate->ShowAds();
}

void UIController::ContinueGame() {
    engine::Log::Info("UIController::ContinueGame");
    Show(ContinueGameButton, false);
    _surrogate->GameStart();
}

void UIController::ShowResult() {
    Show(ResultUI, true);
    if (NewBestPopup && NewBestBadge && NewBestBadge->Object().ActiveInHierarchy()) NewBestPopup->PlayTween();
}

void UIController::ShowContinue() {
    Show(ContinueGameButton, true);
}

void UIController::ShowContinueLater() {
    if (auto* scheduler = GetScene().GetService<engine::ReactiveScheduler>())
        _continueTimer = scheduler->Timer(CONTINUE_DELAY_SECONDS).Subscribe([this](const engine::Unit&) {
            ShowContinue();
        });
    else
        engine::Log::Error(
            "UIController: no ReactiveScheduler in the scene; the continue button never shows");
}

void UIController::PlayUI() {
    _surrogate->PlaySound(UI);
}

}  // namespace game
