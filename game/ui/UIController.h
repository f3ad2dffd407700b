#pragma once
// Drives the start, game and result screens from the run's phase and event streams: the labels of
// score, best score, coins, combo bonus and revive price, the start area, replay, both revives,
// continue, the mute pair and the ranking button. It keeps no game state of its own; everything it
// shows comes from the run controller, the wallets and the sound manager, and everything it does
// is a call into them. One per scene; main thread only.
//
// Every designer field must be set by the scene before play (GameScreens fills them); the three
// injected members come from the wiring. Subscribes before its first frame and keeps every
// subscription for its whole life.
#include <array>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "game/core/KVGamePhase.h"
#include "game/sound/Sound.h"

namespace engine {
class Button;
class Canvas;
class EventTrigger;
class Text;
class Wiring;
}  // namespace engine

namespace game {

class KVSurrogate;
class PopFadeUI;
class PopupUI;
class ScoreManager;
class SoundManager;
struct PlayerArrive;

class UIController : public engine::Component {
  public:
    static constexpr float RESULT_DELAY_SECONDS = 1.0f;  // fall to result screen
    // Either revive to its continue button: the road rises back meanwhile, and a press before it
    // stands would drop the ball at once (and, after a coin revive, lose the coins paid).
    static constexpr float CONTINUE_DELAY_SECONDS = 0.6f;

    // Designer-set (non-owning, the scene's objects).
    engine::Text* score = nullptr;
    engine::Text* bestScore = nullptr;  // its rendering is switched; its object stays active
    engine::Text* scoreIncrement = nullptr;
    engine::Text* gold = nullptr;
    engine::Text* NeedCoinForRevive = nullptr;
    engine::Button* muteButton = nullptr;    // shown while muted
    engine::Button* unMuteButton = nullptr;  // shown while sound is on
    engine::Button* replayButton = nullptr;
    engine::Button* ReviveWithCoin = nullptr;
    engine::Button* ReviveWithRewardVideo = nullptr;
    engine::EventTrigger* StartGame = nullptr;  // the start area
    engine::Button* ContinueGameButton = nullptr;
    engine::Button* ShowRankingButton = nullptr;
    PopupUI* ScorePopup = nullptr;
    PopupUI* GoldPopup = nullptr;
    PopFadeUI* ScoreIncrementEffect = nullptr;
    engine::Canvas* StartUI = nullptr;
    engine::Canvas* GameUI = nullptr;
    engine::Canvas* ResultUI = nullptr;
    // Result screen, optional: the price of a coin revive as a quiet line when the coins fall short
    // ("REVIVE COSTS" and the price), and the mark of a run that beat the best score, popped as the
    // screen comes up.
    engine::Text* ReviveCoinHint = nullptr;
    engine::Component* NewBestBadge = nullptr;
    PopupUI* NewBestPopup = nullptr;
    Sound UI;      // click: start touch, replay, the unmute-state mute button
    Sound Revive;  // both kinds of revive

    // "UIController._surrogate", "UIController._sound", "UIController._score".
    void Wire(engine::Wiring& wiring);

    void Start() override;  // the sixteen subscriptions, in order

  private:
    void OnPhase(KVGamePhase phase);
    void OnArrived(const PlayerArrive& arrive);
    void OnMute(bool muted);
    void OnGameReady();
    void OnGameStart();
    void OnGameResult();
    void ReplayGame();
    void ReviveGameUseCoin();
    void ReviveGameShowReward();
    void ContinueGame();
    void ShowResult();
    void ShowContinue();
    void ShowContinueLater();
    void PlayUI();

    KVSurrogate* _surrogate = nullptr;
    SoundManager* _sound = nullptr;
    ScoreManager* _score = nullptr;

    // Every subscription Start makes, buttons included (asserted there); the start area lives in its
    // trigger's entry list.
    static constexpr int SUBSCRIPTIONS = 15;
    std::array<engine::Subscription, SUBSCRIPTIONS> _subscriptions;
    engine::Subscription _resultTimer;
    engine::Subscription _continueTimer;
};

}  // namespace game
