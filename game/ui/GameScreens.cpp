/*
 * Creates the HUD, start, game and result canvases in code from the measures, colours and texts of
 * a ScreenLayout, and gathers pointers to the parts that are driven later in a GameScreens.
 * Builder makes each element as a child object with a rectangle, and the Build functions place the
 * elements and add behaviour components to them. AssignTo then copies the pointers into a
 * UIController. Some parts, such as the game and result canvases, are left inactive here and have
 * to be activated when they are wanted.
 */
#include "game/ui/GameScreens.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/BlinkUI.h"
#include "game/ui/LabelPill.h"
#include "game/ui/PopFadeUI.h"
#include "game/ui/PopupUI.h"
#include "game/ui/ResultLayout.h"
#include "game/ui/ShadowText.h"
#include "game/ui/SpeakerIcon.h"
#include "game/ui/UIController.h"

namespace game {

namespace {

using engine::RectLayout;
using engine::TextAlignment;

using namespace engine::Anchor;

// Builds one screen after another; every element is a child object with its own rectangle.
class Builder {
  public:
    Builder(engine::Scene& scene, const ScreenLayout& layout) : _scene(scene), _layout(layout) {}

    engine::Canvas& Canvas(std::string_view name, int sortOrder) {
        return _scene.CreateObject(std::string(name)).AddComponent<engine::Canvas>(sortOrder);
    }

    engine::SceneObject& Element(std::string_view name, engine::Component& parent, const RectLayout& rect) {
        // The parent comes in as a component and only its transform is used, so a canvas, an
        // image, a button or a bare rectangle can all take children.
        engine::SceneObject& object = _scene.CreateObject(std::string(name), &parent.GetTransform());
        object.AddComponent<engine::RectTransform>(rect);
        return object;
    }

    ShadowText& Label(std::string_view name, engine::Component& parent, const RectLayout& rect,
                      std::string text, float fontSize, glm::vec4 color,
                      TextAlignment alignment = TextAlignment::MiddleCenter) {
        TextShadowStyle shadow{_layout.shadowColor, _layout.shadowOffset, _layout.shadowHalo};
        return Element(name, parent, rect)
            .AddComponent<ShadowText>(std::move(text), fontSize, true, color, alignment, shadow);
    }

    // A decorative shape: presses pass through it.
    engine::Image& Shape(std::string_view name, engine::Component& parent, const RectLayout& rect,
                         glm::vec4 color, engine::ImageShape shape = engine::ImageShape::Rectangle,
                         float corner = 0.0f) {
        auto& image = Element(name, parent, rect).AddComponent<engine::Image>(color, shape, corner);
        image.SetRaycastTarget(false);
        return image;
    }

    engine::Button& Button(std::string_view name, engine::Component& parent, const RectLayout& rect,
                           glm::vec4 color, float corner) {
        engine::SceneObject& object = Element(name, parent, rect);
        // Unlike Shape, this leaves the image's raycast setting alone, so that the image can catch
        // the presses the button needs.
        object.AddComponent<engine::Image>(color, engine::ImageShape::Rectangle, corner);
        return object.AddComponent<engine::Button>();
    }

    // A button with one centred caption.
    engine::Button& CaptionButton(std::string_view name, engine::Component& parent, const RectLayout& rect,
                                  glm::vec4 color, std::string caption, float fontSize, glm::vec4 textColor) {
        // A corner of half the height rounds the ends fully: a button 120 high gets a corner of
        // 60.
        engine::Button& button = Button(name, parent, rect, color, rect.sizeDelta.y * 0.5f);
        Plain(std::string(name) + "Caption", button, RectLayout::Stretch(), std::move(caption), fontSize,
              textColor);
        return button;
    }

    // Text without a shadow, for dark text on a light button.
    engine::Text& Plain(std::string_view name, engine::Component& parent, const RectLayout& rect,
                        std::string text, float fontSize, glm::vec4 color,
                        TextAlignment alignment = TextAlignment::MiddleCenter) {
        return Element(name, parent, rect)
            .AddComponent<engine::Text>(std::move(text), fontSize, true, color, alignment);
    }

    // Both are references, so a builder must not outlive the scene or the layout. Here it lives
    // for one BuildGameScreens call.
    engine::Scene& _scene;
    const ScreenLayout& _layout;
};

void BuildHud(Builder& b, GameScreens& s) {
    const ScreenLayout& l = b._layout;
    s.HudUI = &b.Canvas(ScreenNames::HUD_UI, l.hudSortOrder);

    // Coins, top left: a translucent pill with the diamond and the balance; the pill grows to the
    // right with the balance's digits.
    engine::SceneObject& pill =
        b.Element(ScreenNames::GOLD_PILL, *s.HudUI,
                  RectLayout::Fixed(TOP_LEFT, {l.safeMargin, l.barTop}, l.pillSize, LEFT));
    // The icon and the label hang from the pill's own rectangle and are measured from its left
    // edge, so they keep their places while the pill grows to the right.
    engine::Component& pillRect = *pill.GetComponent<engine::RectTransform>();
    const float inset = l.pillSize.y * 0.5f;
    b.Shape("GoldIcon", pillRect, RectLayout::Fixed(LEFT, {inset * 0.6f, 0.0f}, glm::vec2(l.iconSize), LEFT),
            l.diamondColor, engine::ImageShape::Diamond);
    // The icon's left margin, its width and a space of 16. With a pill 80 high and an icon of 48,
    // inset is 40, the icon starts at 24 and the label at 24 + 48 + 16 = 88.
    const float labelLeft = inset * 0.6f + l.iconSize + 16.0f;
    // The label takes what the pill has left after its own start and a right margin of half the
    // inset: with a pill 280 wide and 80 high and the label at 88, that is 280 - 88 - 20 = 172.
    s.gold = &b.Label(ScreenNames::GOLD, pillRect,
                      RectLayout::Fixed(LEFT, {labelLeft, 0.0f},
                                        {l.pillSize.x - labelLeft - inset * 0.5f, l.pillSize.y}, LEFT),
                      "0", l.labelFontSize, l.textColor, TextAlignment::MiddleLeft);
    s.GoldPopup = &s.gold->Object().AddComponent<PopupUI>();
    // The pill's background works from the label and its left offset, so it can only be added once
    // the label exists.
    s.goldPill = &pill.AddComponent<LabelPill>(l.pillColor, *s.gold, labelLeft, inset * 0.7f);

    // The mute pair, top right, one over the other: exactly one is shown. Round buttons with a
    // speaker: waves while sound is on, a slash while muted.
    const RectLayout muteRect =
        RectLayout::Fixed(TOP_RIGHT, {-l.safeMargin, l.barTop}, glm::vec2(l.muteSize), RIGHT);
    auto speaker = [&](std::string_view name, bool muted) {
        engine::SceneObject& object = b.Element(name, *s.HudUI, muteRect);
        object.AddComponent<engine::Image>(l.muteColor, engine::ImageShape::Ellipse);
        engine::Button& button = object.AddComponent<engine::Button>();
        // The margin on each side is half of what the icon's share leaves over: a button of 100
        // with a share of 0.6 gives 100 * 0.4 * 0.5 = 20, so the icon is 60 wide.
        b.Element(std::string(name) + "Icon", button,
                  RectLayout::Stretch(l.muteSize * (1.0f - l.muteIconShare) * 0.5f))
            .AddComponent<SpeakerIcon>(l.textColor, muted);
        return &button;
    };
    // The flag picks the drawing: unMuteButton carries the waves and so stands for sound being on,
    // muteButton carries the slash. Both are still active when this function ends, so one has to
    // be hidden before the pair is shown.
    s.unMuteButton = speaker(ScreenNames::UN_MUTE_BUTTON, false);
    s.muteButton = speaker(ScreenNames::MUTE_BUTTON, true);

    // The score, big at the top; the best score and the combo bonus share the space beneath it (the
    // best score is never shown during a run, the bonus only then).
    ShadowText& score =
        b.Label(ScreenNames::SCORE, *s.HudUI,
                RectLayout::Fixed(TOP, {0.0f, l.scoreTop}, {l.scoreWidth, l.scoreFontSize * 1.1f}), "0",
                l.scoreFontSize, l.textColor);
    score.SetMaxWidth(l.scoreMaxWidth);
    s.score = &score;
    s.ScorePopup = &s.score->Object().AddComponent<PopupUI>();

    ShadowText& best =
        b.Label(ScreenNames::BEST_SCORE, *s.HudUI,
                RectLayout::Fixed(TOP, {0.0f, l.bestTop}, {l.scoreWidth, l.bestFontSize * 1.1f}), "0",
                l.bestFontSize, l.textColor);
    best.SetCaption("BEST", l.captionFontSize, l.accentColor);
    s.bestScore = &best;

    // A copy, because the same accent colour is used opaque or not, as the layout has it, by the
    // captions, the second title line and the badge.
    glm::vec4 comboColor = l.accentColor;
    comboColor.a = 0.0f;  // transparent until its first pop
    s.scoreIncrement =
        &b.Label(ScreenNames::SCORE_INCREMENT, *s.HudUI,
                 RectLayout::Fixed(TOP, {0.0f, l.comboTop}, {l.wideWidth, l.comboFontSize * 1.1f}), "+2",
                 l.comboFontSize, comboColor);
    s.ScoreIncrementEffect = &s.scoreIncrement->Object().AddComponent<PopFadeUI>();
}

void BuildStart(Builder& b, GameScreens& s) {
    const ScreenLayout& l = b._layout;
    s.StartUI = &b.Canvas(ScreenNames::START_UI, l.startSortOrder);
    // First child, so everything else on the screen lies above it; only the HUD's buttons (mute)
    // catch presses before it.
    s.StartGame = &b.Element(ScreenNames::START_GAME, *s.StartUI, RectLayout::Stretch())
                       .AddComponent<engine::EventTrigger>();

    b.Label("Title1", *s.StartUI,
            RectLayout::Fixed(CENTER, {0.0f, l.titleFromCenter}, {l.wideWidth, l.titleFontSize * 1.1f}),
            l.titleLine1, l.titleFontSize, l.textColor);
    // The second line lies 1.05 font sizes below the first. At a size of 100 the lines are 105
    // apart while each box is 110 high, so the boxes overlap by 5.
    b.Label("Title2", *s.StartUI,
            RectLayout::Fixed(CENTER, {0.0f, l.titleFromCenter + l.titleFontSize * 1.05f},
                              {l.wideWidth, l.titleFontSize * 1.1f}),
            l.titleLine2, l.titleFontSize, l.accentColor);

    // Positive y runs downwards in these rectangles, so a distance up from the bottom edge has to
    // be negated, just as a distance in from the right edge is.
    ShadowText& hint =
        b.Label(ScreenNames::TAP_TO_START, *s.StartUI,
                RectLayout::Fixed(BOTTOM, {0.0f, -l.hintFromBottom}, {l.wideWidth, l.hintFontSize * 1.2f}),
                l.hintText, l.hintFontSize, l.textColor);
    s.tapToStartBlink = &hint.Object().AddComponent<BlinkUI>();
    // This is the time of one fade, so a full blink down to hintMinAlpha and back lasts twice as
    // long.
    s.tapToStartBlink->Duration = l.hintBlinkSeconds;
    s.tapToStartBlink->MinAlpha = l.hintMinAlpha;
}

void BuildGame(Builder& b, GameScreens& s) {
    const ScreenLayout& l = b._layout;
    s.GameUI = &b.Canvas(ScreenNames::GAME_UI, l.gameSortOrder);
    s.ContinueGameButton =
        &b.CaptionButton(ScreenNames::CONTINUE_GAME_BUTTON, *s.GameUI,
                         RectLayout::Fixed(CENTER, {0.0f, l.continueFromCenter}, l.buttonSize),
                         l.continueColor, "CONTINUE", l.buttonFontSize, l.buttonTextColor);
    // Switched off by itself as well as with its canvas: activating GameUI alone does not bring
    // the button up, it needs its own activation.
    s.ContinueGameButton->Object().SetActive(false);
    s.GameUI->Object().SetActive(false);
}

// The lower row of a revive button: an icon or mark and a short text, centred together.
void ReviveButtonFace(Builder& b, engine::Button& button, std::string_view name) {
    const ScreenLayout& l = b._layout;
    const float h = l.reviveSize.y;
    // Only the upper text is made here, centred at 0.32 of the height; the caller adds its own
    // lower row at 0.72. On a button 200 high the two centres lie at 64 and 144.
    b.Plain(std::string(name) + "Caption", button,
            RectLayout::Fixed(TOP, {0.0f, h * 0.32f}, {l.reviveSize.x, h * 0.5f}), "REVIVE", l.reviveFontSize,
            l.buttonTextColor);
}

void BuildResult(Builder& b, GameScreens& s) {
    const ScreenLayout& l = b._layout;
    s.ResultUI = &b.Canvas(ScreenNames::RESULT_UI, l.resultSortOrder);
    // As the first child the veil lies beneath the rest of this screen, and as a Shape it lets
    // presses through, so it dims what is behind it without blocking it.
    b.Shape("ResultVeil", *s.ResultUI, RectLayout::Stretch(), l.veilColor);

    // The panel frames the HUD's score and best score, which are drawn over it.
    engine::Image& panel =
        b.Shape("ResultPanel", *s.ResultUI, RectLayout::Fixed(TOP, {0.0f, l.panelTop}, l.panelSize, TOP),
                l.panelColor, engine::ImageShape::Rectangle, l.panelCorner);
    b.Label("ResultCaption", panel,
            RectLayout::Fixed(TOP, {0.0f, l.panelCaptionTop}, {l.panelSize.x, l.captionFontSize * 1.2f}),
            "SCORE", l.captionFontSize, l.accentColor);
    // A child of the panel, so the inset counts from the panel's top right corner, with x negated
    // to go inwards. Its text is a child in turn and is hidden and shown along with it.
    engine::Image& badge =
        b.Shape(ScreenNames::NEW_BEST_BADGE, panel,
                RectLayout::Fixed(TOP_RIGHT, {-l.badgeInset.x, l.badgeInset.y}, l.badgeSize, TOP_RIGHT),
                l.accentColor, engine::ImageShape::Rectangle, l.badgeSize.y * 0.5f);
    b.Plain("NewBestText", badge, RectLayout::Stretch(), "NEW BEST", l.badgeFontSize, l.buttonTextColor);
    s.NewBestBadge = &badge;
    s.NewBestPopup = &badge.Object().AddComponent<PopupUI>();
    s.NewBestPopup->Duration = l.badgePopSeconds;
    badge.Object().SetActive(false);

    // The running top edge of the column: each block is placed with its top at y, then y moves on
    // by the block's height and a gap. With a top of 900, a button 140 high and a gap of 30, the
    // revive row starts at 1070.
    float y = l.buttonsTop;
    s.replayButton = &b.CaptionButton(ScreenNames::REPLAY_BUTTON, *s.ResultUI,
                                      RectLayout::Fixed(TOP, {0.0f, y}, l.buttonSize, TOP), l.replayColor,
                                      "REPLAY", l.buttonFontSize, l.buttonTextColor);
    y += l.buttonSize.y + l.buttonGap;

    // Two revives side by side: coins on the left, the advertisement on the right.
    const float half = (l.reviveSize.x + l.buttonGap) * 0.5f;
    // Each revive's centre lies half a button plus half a gap from the middle. Widths of 400 with
    // a gap of 40 give 220, so the buttons span -420 to -20 and 20 to 420.
    s.ReviveWithCoin = &b.Button(ScreenNames::REVIVE_WITH_COIN, *s.ResultUI,
                                 RectLayout::Fixed(TOP, {-half, y}, l.reviveSize, TOP), l.reviveCoinColor,
                                 l.reviveSize.y * 0.5f);
    ReviveButtonFace(b, *s.ReviveWithCoin, ScreenNames::REVIVE_WITH_COIN);
    // Lower row: the diamond and the price, centred together for a two-digit price.
    const float rowY = l.reviveSize.y * 0.72f;
    const float icon = l.iconSize * 0.8f;
    const float gap = 12.0f;
    const float digits = l.reviveFontSize * 1.2f;
    // The row starts half its total width left of the button's middle. With an icon of 40 and 60
    // for the digits it is 40 + 12 + 60 = 112 wide and starts at -56, which puts the icon's centre
    // at -36 and the price's left edge at -4.
    const float left = -(icon + gap + digits) * 0.5f;
    b.Shape("ReviveCoinIcon", *s.ReviveWithCoin,
            RectLayout::Fixed(TOP, {left + icon * 0.5f, rowY}, glm::vec2(icon)), l.diamondInkColor,
            engine::ImageShape::Diamond);
    // Anchored by its left edge and aligned left, so a longer price runs on to the right and the
    // icon stays put. The 10 here and in the hint below is only a starting text.
    s.NeedCoinForRevive = &b.Plain(
        ScreenNames::NEED_COIN_FOR_REVIVE, *s.ReviveWithCoin,
        RectLayout::Fixed(TOP, {left + icon + gap, rowY}, {l.reviveSize.x * 0.5f, l.reviveFontSize}, LEFT),
        "10", l.reviveFontSize, l.buttonTextColor, TextAlignment::MiddleLeft);

    s.ReviveWithRewardVideo = &b.Button(ScreenNames::REVIVE_WITH_REWARD_VIDEO, *s.ResultUI,
                                        RectLayout::Fixed(TOP, {half, y}, l.reviveSize, TOP), l.reviveAdColor,
                                        l.reviveSize.y * 0.5f);
    ReviveButtonFace(b, *s.ReviveWithRewardVideo, ScreenNames::REVIVE_WITH_REWARD_VIDEO);
    // Also a Shape, so the mark does not take presses away from the button it lies on.
    engine::Image& mark =
        b.Shape("ReviveAdMark", *s.ReviveWithRewardVideo, RectLayout::Fixed(TOP, {0.0f, rowY}, l.adMarkSize),
                l.adMarkColor, engine::ImageShape::Rectangle, l.adMarkSize.y * 0.5f);
    b.Plain("ReviveAdMarkText", mark, RectLayout::Stretch(), "AD", l.adMarkSize.y * 0.7f, l.textColor);
    y += l.reviveSize.y + l.buttonGap;

    // y is not advanced after this label, so the hint and the ranking button start out at the same
    // height. These are provisional places until the column is arranged below.
    s.ReviveCoinHint =
        &b.Label(ScreenNames::REVIVE_COIN_HINT, *s.ResultUI,
                 RectLayout::Fixed(TOP, {0.0f, y}, {l.wideWidth, l.reviveHintFontSize * 1.2f}, TOP),
                 "REVIVE COSTS \u25C610", l.reviveHintFontSize, l.reviveHintColor);
    // Hidden before the column is arranged, so that the first arrangement already counts it as not
    // on offer.
    s.ReviveCoinHint->Object().SetActive(false);

    s.ShowRankingButton = &b.CaptionButton(ScreenNames::SHOW_RANKING_BUTTON, *s.ResultUI,
                                           RectLayout::Fixed(TOP, {0.0f, y}, l.rankingSize, TOP),
                                           l.rankingColor, "RANKING", l.rankingFontSize, l.buttonTextColor);

    // The column closes up round whatever is not on offer.
    ResultLayout& column = s.ResultUI->Object().AddComponent<ResultLayout>();
    column.replay = s.replayButton;
    column.reviveWithCoin = s.ReviveWithCoin;
    column.reviveWithAd = s.ReviveWithRewardVideo;
    column.reviveHint = s.ReviveCoinHint;
    column.ranking = s.ShowRankingButton;
    // The same top and gap that y was stepped with above; changing one without the other would
    // make the built places and the arranged ones disagree.
    column.top = l.buttonsTop;
    column.gap = l.buttonGap;
    column.hintGap = l.reviveHintGap;
    column.reviveWidth = l.reviveSize.x;
    // Comes after the last assignment, because the arrangement works from the pointers and
    // measures set above.
    column.Arrange();
    s.resultLayout = &column;
    s.ResultUI->Object().SetActive(false);
}

}  // namespace

// Copies pointers only, so the controller and this struct refer to the same scene elements. HudUI,
// goldPill, tapToStartBlink and resultLayout are not passed on and stay reachable through the
// struct alone. A new element that the controller has to drive needs a line here as well as in its
// Build function.
void GameScreens::AssignTo(UIController& c) const {
    c.score = score;
    c.bestScore = bestScore;
    c.scoreIncrement = scoreIncrement;
    c.gold = gold;
    c.NeedCoinForRevive = NeedCoinForRevive;
    c.muteButton = muteButton;
    c.unMuteButton = unMuteButton;
    c.replayButton = replayButton;
    c.ReviveWithCoin = ReviveWithCoin;
    c.ReviveWithRewardVideo = ReviveWithRewardVideo;
    c.StartGame = StartGame;
    c.ContinueGameButton = ContinueGameButton;
    c.ShowRankingButton = ShowRankingButton;
    c.ScorePopup = ScorePopup;
    c.GoldPopup = GoldPopup;
    c.ScoreIncrementEffect = ScoreIncrementEffect;
    c.StartUI = StartUI;
    c.GameUI = GameUI;
    c.ResultUI = ResultUI;
    c.ReviveCoinHint = ReviveCoinHint;
    c.NewBestBadge = NewBestBadge;
    c.NewBestPopup = NewBestPopup;
}

GameScreens BuildGameScreens(engine::Scene& scene, const ScreenLayout& layout) {
    Builder builder(scene, layout);
    GameScreens screens;
    // No Build function reads what another one has filled in. How the canvases stack is given by
    // the sort order each one receives, not by these calls.
    BuildStart(builder, screens);
    BuildGame(builder, screens);
    BuildResult(builder, screens);
    BuildHud(builder, screens);
    // The builder ends here, but the elements belong to the scene, so the returned pointers hold
    // for as long as those objects do.
    return screens;
}

}  // namespace game
