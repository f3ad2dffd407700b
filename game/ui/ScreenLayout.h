#pragma once
// The look and placement of the game screens, in the 1080 x 1920 reference space (canvas units,
// y down). Elements hang from the top edge, the centre or the bottom edge of the screen and sit
// inside the safe margin, so the screens read unclipped from 9:19.5 phones to 3:4 tablets (the
// canvas scaler keeps the whole reference rectangle on screen and adds room at the sides or the
// bottom). Defaults are the shipped look; the scene file may override any of them.
#include <glm/glm.hpp>

#include <string>

namespace game {

struct ScreenLayout {
    // Palette: white and pastel on a soft plum ink, readable over a pastel gradient backdrop.
    glm::vec4 textColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 shadowColor{0.16f, 0.12f, 0.28f, 0.55f};  // soft drop shadow under every light label
    glm::vec2 shadowOffset{0.0f, 6.0f};
    float shadowHalo = 4.0f;  // a soft rim of the shadow's colour: gold keeps its edges on pale yellow
    glm::vec4 pillColor{0.16f, 0.12f, 0.28f, 0.30f};       // translucent pill behind the coin count
    glm::vec4 panelColor{0.16f, 0.12f, 0.28f, 0.55f};      // result panel behind score and best
    glm::vec4 veilColor{0.16f, 0.12f, 0.28f, 0.18f};       // dims the road under the result screen
    glm::vec4 accentColor{1.0f, 0.80f, 0.36f, 1.0f};       // "BEST", "ROAD", the combo bonus
    glm::vec4 diamondColor{0.58f, 0.88f, 1.0f, 1.0f};      // the coin icon on the dark pill
    glm::vec4 diamondInkColor{0.30f, 0.42f, 0.80f, 1.0f};  // the coin icon on a light button
    glm::vec4 buttonTextColor{0.20f, 0.15f, 0.32f, 1.0f};
    glm::vec4 replayColor{0.60f, 0.90f, 0.72f, 1.0f};     // mint
    glm::vec4 reviveCoinColor{0.68f, 0.80f, 1.0f, 1.0f};  // periwinkle
    glm::vec4 reviveAdColor{1.0f, 0.76f, 0.66f, 1.0f};    // peach
    glm::vec4 continueColor{0.60f, 0.90f, 0.72f, 1.0f};
    glm::vec4 rankingColor{0.88f, 0.78f, 1.0f, 1.0f};  // lilac
    glm::vec4 muteColor{0.16f, 0.12f, 0.28f, 0.30f};
    glm::vec4 adMarkColor{0.95f, 0.42f, 0.48f, 1.0f};

    float safeMargin = 64.0f;   // nothing that matters nearer the screen's sides
    float wideWidth = 960.0f;   // width of the centred labels' boxes
    float scoreWidth = 800.0f;  // score and best score: inside the result panel
    float captionFontSize = 52.0f;

    // Top bar on every screen: coins on the left, the mute pair on the right.
    float barTop = 114.0f;  // centre line
    glm::vec2 pillSize{280.0f, 100.0f};
    float iconSize = 52.0f;
    float labelFontSize = 60.0f;
    // Round, with a speaker drawn on it: a comfortable press (44 points) even on the narrowest
    // window, where a canvas unit is about 0.4 of a point.
    float muteSize = 140.0f;
    float muteIconShare = 0.62f;  // of the button's side

    // Score, best score (start and result) and combo bonus (during a run), centred under the bar.
    float scoreTop = 400.0f;  // centre lines from the top
    float scoreFontSize = 210.0f;
    // The score's glyphs, at rest or swollen by an arrival's pop, never span more than this: a long
    // score is drawn smaller rather than past the screen's sides on the narrowest phones.
    float scoreMaxWidth = 1000.0f;
    float bestTop = 660.0f;
    float bestFontSize = 96.0f;
    float comboTop = 620.0f;
    float comboFontSize = 100.0f;

    // Start screen.
    // Under the road the run opens on: the camera frames the ball and its first stretch about the
    // screen's centre, so the title hangs from there, below them and above the hint.
    float titleFromCenter = 430.0f;  // first line's centre below the screen's centre
    float titleFontSize = 120.0f;
    std::string titleLine1 = "RICOCHET";
    std::string titleLine2 = "ROAD";
    float hintFromBottom = 230.0f;
    float hintFontSize = 72.0f;
    std::string hintText = "TAP TO START";
    float hintBlinkSeconds = 0.6f;  // one fade; a whole blink is twice this
    float hintMinAlpha = 0.45f;     // the blink's faintest: still read at a glance

    // Result screen: the panel frames the score and best score, the buttons stack under it.
    float panelTop = 210.0f;
    glm::vec2 panelSize{860.0f, 560.0f};
    float panelCorner = 56.0f;
    float panelCaptionTop = 40.0f;  // "SCORE", from the panel's top
    float buttonsTop = 830.0f;
    glm::vec2 buttonSize{760.0f, 150.0f};
    float buttonFontSize = 68.0f;
    float buttonGap = 34.0f;
    glm::vec2 reviveSize{363.0f, 150.0f};  // the two revives side by side, as wide as one button
    float reviveFontSize = 50.0f;
    glm::vec2 adMarkSize{84.0f, 48.0f};
    glm::vec2 rankingSize{760.0f, 120.0f};
    float rankingFontSize = 56.0f;
    // The coin revive's price when the coins fall short: a quiet line, not a button.
    float reviveHintFontSize = 46.0f;
    glm::vec4 reviveHintColor{1.0f, 1.0f, 1.0f, 0.85f};
    float reviveHintGap = 18.0f;
    // "NEW BEST", a sticker in the panel's top right corner, popped as the screen comes up.
    glm::vec2 badgeSize{260.0f, 76.0f};
    glm::vec2 badgeInset{36.0f, 34.0f};  // from the panel's top right corner
    float badgeFontSize = 40.0f;
    float badgePopSeconds = 0.35f;

    // Game screen: continue, thumb-high under the screen's centre.
    float continueFromCenter = 320.0f;

    // Draw order: the HUD over the screens, result over game over start.
    int startSortOrder = 10;
    int gameSortOrder = 20;
    int resultSortOrder = 30;
    int hudSortOrder = 40;
};

}  // namespace game
