#pragma once
// Builds the three game screens (StartUI, GameUI, ResultUI) and the HUD laid over them (score, best
// score, coins, combo bonus, mute pair), with every element the UIController drives, laid out for a
// portrait phone in the 1080 x 1920 reference space. Call before the scene begins play (or while it
// plays, with the scene's UiSystem and TweenManager already set); then hand the result to the
// controller with AssignTo. The scene owns every object made. Main thread only.
#include <string_view>

#include "game/ui/ScreenLayout.h"

namespace engine {
class Button;
class Canvas;
class Component;
class EventTrigger;
class Scene;
class Text;
}  // namespace engine

namespace game {

class BlinkUI;
class LabelPill;
class PopFadeUI;
class PopupUI;
class ResultLayout;
class UIController;

// The objects' names, unique in the scene: what tests and the autoplay bot look up.
namespace ScreenNames {
inline constexpr std::string_view START_UI = "StartUI";
inline constexpr std::string_view GAME_UI = "GameUI";
inline constexpr std::string_view RESULT_UI = "ResultUI";
inline constexpr std::string_view HUD_UI = "HudUI";
inline constexpr std::string_view SCORE = "Score";
inline constexpr std::string_view BEST_SCORE = "BestScore";
inline constexpr std::string_view SCORE_INCREMENT = "ScoreIncrement";
inline constexpr std::string_view GOLD = "Gold";
inline constexpr std::string_view NEED_COIN_FOR_REVIVE = "NeedCoinForRevive";
inline constexpr std::string_view MUTE_BUTTON = "MuteButton";
inline constexpr std::string_view UN_MUTE_BUTTON = "UnMuteButton";
inline constexpr std::string_view REPLAY_BUTTON = "ReplayButton";
inline constexpr std::string_view REVIVE_WITH_COIN = "ReviveWithCoin";
inline constexpr std::string_view REVIVE_WITH_REWARD_VIDEO = "ReviveWithRewardVideo";
inline constexpr std::string_view START_GAME = "StartGame";
inline constexpr std::string_view CONTINUE_GAME_BUTTON = "ContinueGameButton";
inline constexpr std::string_view SHOW_RANKING_BUTTON = "ShowRankingButton";
inline constexpr std::string_view TAP_TO_START = "TapToStart";
inline constexpr std::string_view GOLD_PILL = "GoldPill";
inline constexpr std::string_view REVIVE_COIN_HINT = "ReviveCoinHint";
inline constexpr std::string_view NEW_BEST_BADGE = "NewBestBadge";
}  // namespace ScreenNames

// Non-owning pointers to what BuildGameScreens made (valid as long as the scene).
struct GameScreens {
    engine::Canvas* StartUI = nullptr;
    engine::Canvas* GameUI = nullptr;
    engine::Canvas* ResultUI = nullptr;
    engine::Canvas* HudUI = nullptr;  // always shown; the controller does not drive it

    engine::Text* score = nullptr;
    engine::Text* bestScore = nullptr;
    engine::Text* scoreIncrement = nullptr;
    engine::Text* gold = nullptr;
    engine::Text* NeedCoinForRevive = nullptr;
    engine::Button* muteButton = nullptr;
    engine::Button* unMuteButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Button* ReviveWithCoin = nullptr;
    engine::Button* ReviveWithRewardVideo = nullptr;
    engine::EventTrigger* StartGame = nullptr;
    engine::Button* ContinueGameButton = nullptr;
    engine::Button* ShowRankingButton = nullptr;
    PopupUI* ScorePopup = nullptr;
    PopupUI* GoldPopup = nullptr;
    PopFadeUI* ScoreIncrementEffect = nullptr;
    BlinkUI* tapToStartBlink = nullptr;
    LabelPill* goldPill = nullptr;
    engine::Text* ReviveCoinHint = nullptr;
    engine::Component* NewBestBadge = nullptr;
    PopupUI* NewBestPopup = nullptr;
    ResultLayout* resultLayout = nullptr;

    // Fills every designer field of the controller except its two sounds.
    void AssignTo(UIController& controller) const;
};

// The scene's screens as they load: start screen shown, game and result screens hidden, the
// continue button hidden, the combo bonus transparent until its first pop, the revive price hint and
// the new-best badge hidden.
GameScreens BuildGameScreens(engine::Scene& scene, const ScreenLayout& layout = {});

}  // namespace game
