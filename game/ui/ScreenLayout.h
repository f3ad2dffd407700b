#pragma once
// The look and placement of the three screens, in the 1080 x 1920 reference space (canvas units, y
// down). Everything that matters sits inside the safe margins, so the screens read unclipped from
// 9:19.5 phones to 3:4 tablets (the canvas scaler keeps the whole reference rectangle on screen).
// Defaults are the shipped look; the scene file may override any of them.
#include <glm/glm.hpp>

#include <string>

namespace game {

struct ScreenLayout {
    // Palette: pastel on a soft dark ink, readable over a pastel gradient backdrop.
    glm::vec4 textColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 shadowColor{0.16f, 0.12f, 0.28f, 0.45f};   // soft drop shadow behind every label
    glm::vec4 pillColor{0.16f, 0.12f, 0.28f, 0.28f};     // translucent pill behind small labels
    glm::vec4 panelColor{0.16f, 0.12f, 0.28f, 0.62f};    // result panel
    glm::vec4 accentColor{1.0f, 0.85f, 0.45f, 1.0f};     // "BEST", the combo bonus
    glm::vec4 diamondColor{0.55f, 0.86f, 1.0f, 1.0f};    // the coin icon
    glm::vec4 replayColor{0.55f, 0.85f, 0.68f, 1.0f};    // mint
    glm::vec4 reviveCoinColor{0.62f, 0.76f, 1.0f, 1.0f}; // periwinkle
    glm::vec4 reviveAdColor{1.0f, 0.70f, 0.62f, 1.0f};   // peach
    glm::vec4 continueColor{0.55f, 0.85f, 0.68f, 1.0f};
    glm::vec4 rankingColor{0.86f, 0.74f, 1.0f, 1.0f};    // lilac
    glm::vec4 muteColor{0.16f, 0.12f, 0.28f, 0.35f};
    glm::vec4 buttonTextColor{0.18f, 0.14f, 0.30f, 1.0f};
    glm::vec4 adMarkColor{1.0f, 0.45f, 0.45f, 1.0f};

    // Safe area: nothing important closer to the reference edges than this.
    float safeMargin = 64.0f;
    glm::vec2 shadowOffset{0.0f, 6.0f};

    // Game screen.
    float scoreTop = 200.0f;  // centre of the score from the top
    float scoreFontSize = 220.0f;
    float comboFontSize = 96.0f;
    float comboTop = 370.0f;

    // Top bar (coins on the left, mute on the right), on every screen.
    float barTop = 110.0f;  // centre line
    glm::vec2 pillSize{280.0f, 100.0f};
    float labelFontSize = 60.0f;
    float iconSize = 52.0f;
    glm::vec2 muteSize{120.0f, 120.0f};

    // Start screen.
    float bestTop = 360.0f;
    float titleTop = 620.0f;
    float titleFontSize = 120.0f;
    std::string titleText = "RICOCHET\nROAD";
    float hintFromBottom = 420.0f;
    float hintFontSize = 72.0f;
    std::string hintText = "TAP TO START";
    float hintBlinkSeconds = 0.6f;

    // Result screen.
    glm::vec2 panelSize{840.0f, 560.0f};
    float panelTop = 300.0f;
    float panelCorner = 48.0f;
    float resultScoreFontSize = 180.0f;
    float captionFontSize = 52.0f;
    glm::vec2 buttonSize{760.0f, 150.0f};
    float buttonCorner = 75.0f;
    float buttonFontSize = 64.0f;
    float buttonGap = 34.0f;
    float buttonsTop = 960.0f;  // top of the first button
    glm::vec2 smallButtonSize{363.0f, 150.0f};  // ranking sits beside replay

    // The continue button of the game screen, over the lower half.
    float continueFromBottom = 480.0f;

    // The canvases' sort orders: result over game over start.
    int startSortOrder = 10;
    int gameSortOrder = 20;
    int resultSortOrder = 30;
};

}  // namespace game
