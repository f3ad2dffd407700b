#pragma once
// Builds the ranking board's screen in the 1080 x 1920 reference space: a veil that keeps presses
// off the screens beneath, a panel with the title, the best score to send, the name field and the
// send button, the status line, the scrolling list of rows (masked) and the close button, plus the
// row and not-found templates the board copies into its list. The board starts closed, its list
// holding one not-found row until the first list arrives; the close button is wired to hide it.
// Call before the scene begins play; then hand the result to the controller with AssignTo. The
// scene owns every object made; the returned value owns the two templates and must outlive the
// scene (the board copies them for its whole life). Main thread only.
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Button;
class InputField;
class Mask;
class RectTransform;
class Scene;
class ScrollView;
class Text;
class SceneObject;
struct Template;
}  // namespace engine

namespace game {

class RankingController;

namespace RankingNames {
inline constexpr std::string_view RANKING_UI = "RankingUI";
inline constexpr std::string_view HIGH_SCORE_LABEL = "RankingHighScore";
inline constexpr std::string_view NOTIFICATION_LABEL = "RankingNotification";
inline constexpr std::string_view NAME_INPUT_FIELD = "RankingNameField";
inline constexpr std::string_view SEND_SCORE_BUTTON = "RankingSendButton";
inline constexpr std::string_view CLOSE_BUTTON = "RankingCloseButton";
inline constexpr std::string_view SCROLL_VIEW = "RankingList";
inline constexpr std::string_view SCROLL_VIEW_CONTENT = "RankingListContent";
inline constexpr std::string_view ROW = "RankingNode";
inline constexpr std::string_view NOT_FOUND = "RankingNotFound";
}  // namespace RankingNames

// The board's look and placement; the defaults are the shipped look, in the game screens' palette.
struct RankingBoardLayout {
    int sortOrder = 50;  // over every screen and the HUD
    glm::vec4 veilColor{0.16f, 0.12f, 0.28f, 0.6f};
    glm::vec4 panelColor{0.22f, 0.17f, 0.37f, 0.97f};
    glm::vec4 textColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 accentColor{1.0f, 0.80f, 0.36f, 1.0f};
    glm::vec4 shadowColor{0.10f, 0.07f, 0.18f, 0.55f};
    glm::vec4 inkColor{0.20f, 0.15f, 0.32f, 1.0f};  // text on light rows, the field and buttons
    glm::vec4 fieldColor{0.97f, 0.96f, 1.0f, 1.0f};
    glm::vec4 placeholderColor{0.55f, 0.52f, 0.62f, 1.0f};
    glm::vec4 sendColor{0.60f, 0.90f, 0.72f, 1.0f};  // mint, as replay
    glm::vec4 closeColor{0.88f, 0.78f, 1.0f, 1.0f};  // lilac, as the ranking button
    glm::vec4 quietColor{1.0f, 1.0f, 1.0f, 0.72f};   // the not-found row's text

    // The panel hangs from the screen's top edge, as the result panel it covers does, so taller
    // screens add room below it; positions inside it are from its top.
    float panelTop = 170.0f;
    glm::vec2 panelSize{940.0f, 1540.0f};
    float panelCorner = 56.0f;
    float inset = 40.0f;  // between the panel's sides and what it holds
    std::string title = "RANKING";
    float titleCenter = 90.0f;
    float titleFontSize = 80.0f;
    float bestCenter = 290.0f;  // the best score; "BEST" sits above it
    float bestFontSize = 110.0f;
    float captionFontSize = 48.0f;
    float entryCenter = 460.0f;  // the name field and the send button, side by side
    float entryHeight = 130.0f;
    float sendWidth = 260.0f;
    float entryGap = 20.0f;
    float fieldFontSize = 56.0f;
    std::string placeholder = "YOUR NAME";
    float buttonFontSize = 60.0f;
    float statusCenter = 580.0f;
    float statusFontSize = 44.0f;
    float listTop = 640.0f;
    int visibleRows = 5;  // the list is as tall as this many rows; more scroll
    float rowHeight = 112.0f;
    float rowGap = 12.0f;
    float listPadding = 8.0f;
    float rowCorner = 28.0f;
    float rowFontSize = 50.0f;
    float numberWidth = 110.0f;
    float scoreWidth = 220.0f;
    float rowTextInset = 28.0f;
    std::string notFoundText = "NO SCORES YET";
    float closeFromBottom = 50.0f;  // the close button's bottom edge above the panel's
    glm::vec2 closeSize{760.0f, 130.0f};

    float ListHeight() const {
        return static_cast<float>(visibleRows) * rowHeight + static_cast<float>(visibleRows - 1) * rowGap +
               2.0f * listPadding;
    }
};

// Non-owning pointers to what BuildRankingBoard made (valid as long as the scene), and the templates.
struct RankingBoard {
    engine::SceneObject* rankingCanvas = nullptr;
    engine::Text* highScoreLabel = nullptr;
    engine::Text* notificationLabel = nullptr;
    engine::InputField* nameInputField = nullptr;
    engine::Button* sendScoreButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::ScrollView* scrollView = nullptr;
    engine::Mask* mask = nullptr;
    engine::RectTransform* scrollViewContent = nullptr;
    std::unique_ptr<engine::Template> rankingNodeTemplate;
    std::unique_ptr<engine::Template> notFoundNodeTemplate;

    RankingBoard();
    ~RankingBoard();
    RankingBoard(RankingBoard&&) noexcept;
    RankingBoard& operator=(RankingBoard&&) noexcept;

    // Fills every designer field of the controller.
    void AssignTo(RankingController& controller) const;
};

// nameCharacterLimit: the most characters (code points) the name field takes.
RankingBoard BuildRankingBoard(engine::Scene& scene, int nameCharacterLimit,
                               const RankingBoardLayout& layout = {});

}  // namespace game
