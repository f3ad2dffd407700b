/*
 * Builds the ranking board, a hidden canvas holding a panel with the title, best score, name
 * entry, status line, scrolling list and close button, and gathers pointers to its parts in one
 * RankingBoard. Small helpers turn insets and sizes into rectangles and make the labels and
 * buttons. List rows are not built with the panel: two templates carry builder functions that run
 * for each row instantiated under the scroll content. AssignTo then passes the parts to the
 * RankingController. The scene owns the objects, while the RankingBoard owns the templates, so it
 * has to outlive any use of them.
 */
#include "game/ui/RankingBoard.h"

#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/ranking/RankingController.h"
#include "game/ranking/RankingRow.h"
#include "game/ui/DeactivateOnClick.h"
#include "game/ui/ShadowText.h"

namespace game {

namespace {

using engine::RectLayout;
using engine::SceneObject;
using engine::TextAlignment;

// Fractions of the parent, with y growing downward, so the top edge is 0 and the bottom edge 1.
// Both serve as anchor and as pivot; giving the same point for the two pins edge to edge, as the
// panel does to sit panelTop below the canvas's top.
constexpr glm::vec2 TOP{0.5f, 0.0f};
constexpr glm::vec2 BOTTOM{0.5f, 1.0f};

// Across the parent between two insets, `height` tall, its centre line `center` from the top.
RectLayout Band(float left, float right, float center, float height) {
    // With the anchors at the parent's two sides, sizeDelta.x is added to the parent's width,
    // hence the minus sign: insets of 40 and 260 in a parent 900 wide leave 600, from 40 to 640.
    // The pivot's y of 0.5 makes `center` the middle line, so a caller that knows the top edge
    // passes top plus half the height, as the list viewport does.
    RectLayout l;
    l.anchorMin = {0.0f, 0.0f};
    l.anchorMax = {1.0f, 0.0f};
    l.pivot = {0.0f, 0.5f};
    l.anchoredPosition = {left, center};
    l.sizeDelta = {-(left + right), height};
    return l;
}

// The full height of the parent, `width` wide at its left edge.
RectLayout LeftColumn(float width) {
    // Both vertical anchors span the parent, so a sizeDelta.y of 0 means exactly the parent's
    // height; the horizontal anchors coincide, so sizeDelta.x is the width itself.
    RectLayout l;
    l.anchorMin = {0.0f, 0.0f};
    l.anchorMax = {0.0f, 1.0f};
    l.pivot = {0.0f, 0.5f};
    l.anchoredPosition = {0.0f, 0.0f};
    l.sizeDelta = {width, 0.0f};
    return l;
}

// The full height of the parent between two insets.
RectLayout Column(float left, float right) {
    // Stretched on both axes: the width is the parent's less the two insets, and the height
    // follows the parent.
    RectLayout l;
    l.anchorMin = {0.0f, 0.0f};
    l.anchorMax = {1.0f, 1.0f};
    l.pivot = {0.0f, 0.5f};
    l.anchoredPosition = {left, 0.0f};
    l.sizeDelta = {-(left + right), 0.0f};
    return l;
}

// Every rectangle on the board below the canvas, apart from the list rows, comes from here, so
// each has its RectTransform before any graphic is added to it.
SceneObject& Element(engine::Scene& scene, std::string name, SceneObject& parent, const RectLayout& rect) {
    SceneObject& object = scene.CreateObject(std::move(name), &parent.GetTransform());
    object.AddComponent<engine::RectTransform>(rect);
    return object;
}

// Bold, centred text with the board's shadow, for what sits straight on the panel; captions and
// row texts use Plain, which has no shadow.
ShadowText& Label(engine::Scene& scene, const RankingBoardLayout& l, std::string name, SceneObject& parent,
                  const RectLayout& rect, std::string text, float fontSize, glm::vec4 color) {
    return Element(scene, std::move(name), parent, rect)
        .AddComponent<ShadowText>(std::move(text), fontSize, true, color, TextAlignment::MiddleCenter,
                                  TextShadowStyle{l.shadowColor, {0.0f, 5.0f}, 0.0f});
}

engine::Text& Plain(engine::Scene& scene, std::string name, SceneObject& parent, const RectLayout& rect,
                    std::string text, float fontSize, bool bold, glm::vec4 color, TextAlignment alignment) {
    return Element(scene, std::move(name), parent, rect)
        .AddComponent<engine::Text>(std::move(text), fontSize, bold, color, alignment);
}

// A rounded button with one centred caption in ink.
engine::Button& CaptionButton(engine::Scene& scene, const RankingBoardLayout& l, std::string name,
                              SceneObject& parent, const RectLayout& rect, glm::vec4 color,
                              std::string caption) {
    // The name is copied here, not moved, because the caption's name is built from it below. The
    // corner radius is half of sizeDelta.y, which gives fully round ends only when the rectangle
    // has a fixed height: 100 tall gives 50, but a vertically stretched one would give 0.
    SceneObject& object = Element(scene, name, parent, rect);
    object.AddComponent<engine::Image>(color, engine::ImageShape::Rectangle, rect.sizeDelta.y * 0.5f);
    engine::Button& button = object.AddComponent<engine::Button>();
    Plain(scene, name + "Caption", object, RectLayout::Stretch(), std::move(caption), l.buttonFontSize, true,
          l.inkColor, TextAlignment::MiddleCenter);
    return button;
}

// One entry: its number, the name (clipped, so a long one never runs into the score) and the score,
// over a background the row colours itself.
void BuildRow(SceneObject& row, const RankingBoardLayout& l) {
    // Runs once for each row instantiated from the template, on an object that has no
    // RectTransform yet. The labels start empty; the RankingRow keeps pointers to them and to the
    // background, all of which belong to this row or its children.
    engine::Scene& scene = row.GetScene();
    row.AddComponent<engine::RectTransform>(
        RectLayout::Fixed({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, l.rowHeight}));
    auto& background =
        row.AddComponent<engine::Image>(RankingRow::EVEN_COLOR, engine::ImageShape::Rectangle, l.rowCorner);
    background.SetRaycastTarget(false);  // a drag on a row scrolls the list
    auto& entry = row.AddComponent<RankingRow>();
    entry.background = &background;
    entry.numberLabel = &Plain(scene, "Number", row, LeftColumn(l.numberWidth), "", l.rowFontSize, true,
                               l.inkColor, TextAlignment::MiddleCenter);
    RectLayout scoreRect =
        RectLayout::Fixed({1.0f, 0.5f}, {-l.rowTextInset, 0.0f}, {l.scoreWidth, l.rowHeight}, {1.0f, 0.5f});
    entry.scoreLabel = &Plain(scene, "Score", row, scoreRect, "", l.rowFontSize, true, l.inkColor,
                              TextAlignment::MiddleRight);
    // The right inset covers the score's width, its inset and a gap of 16. In a row 800 wide with
    // a number column of 100, a score width of 200 and a text inset of 20, the name runs from 100
    // to 564 and the score from 580 to 780. A change to the score's rectangle has to be matched
    // here.
    SceneObject& clip =
        Element(scene, "NameClip", row, Column(l.numberWidth, l.scoreWidth + l.rowTextInset + 16.0f));
    clip.AddComponent<engine::Mask>(false);
    entry.nameLabel = &Plain(scene, "Name", clip, RectLayout::Stretch(), "", l.rowFontSize, false, l.inkColor,
                             TextAlignment::MiddleLeft);
}

// Same height as an entry, so the message takes one row's place in the list. It has no RankingRow,
// so code that walks the content's children can't count on finding one.
void BuildNotFound(SceneObject& row, const RankingBoardLayout& l) {
    row.AddComponent<engine::RectTransform>(
        RectLayout::Fixed({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, l.rowHeight}));
    row.AddComponent<engine::Text>(l.notFoundText, l.rowFontSize * 0.9f, true, l.quietColor,
                                   TextAlignment::MiddleCenter);
}

}  // namespace

// Defaulted here, where Template is a complete type, because destroying the owned templates needs
// its definition. Declaring the moves also rules out copies. A move leaves each template at its
// heap address, so pointers already handed out stay good, but assigning over a board frees the
// templates it held before.
RankingBoard::RankingBoard() = default;
RankingBoard::~RankingBoard() = default;
RankingBoard::RankingBoard(RankingBoard&&) noexcept = default;
RankingBoard& RankingBoard::operator=(RankingBoard&&) noexcept = default;

// Copies plain pointers and transfers no ownership. The two templates are lent through get(), so
// the controller's pointers to them dangle once this board is destroyed, even if the scene lives
// on.
void RankingBoard::AssignTo(RankingController& c) const {
    c.rankingCanvas = rankingCanvas;
    c.highScoreLabel = highScoreLabel;
    c.notificationLabel = notificationLabel;
    c.nameInputField = nameInputField;
    c.sendScoreButton = sendScoreButton;
    c.closeButton = closeButton;
    c.scrollViewContent = scrollViewContent;
    c.rankingNodeTemplate = rankingNodeTemplate.get();
    c.notFoundNodeTemplate = notFoundNodeTemplate.get();
}

RankingBoard BuildRankingBoard(engine::Scene& scene, int nameCharacterLimit, const RankingBoardLayout& l) {
    RankingBoard b;
    // The builders capture the layout by value, since they run again whenever a row is
    // instantiated, long after the reference `l` may have ended. They have to be set before the
    // placeholder row is instantiated further down.
    b.rankingNodeTemplate = std::make_unique<engine::Template>();
    b.rankingNodeTemplate->name = std::string(RankingNames::ROW);
    b.rankingNodeTemplate->build = [l](SceneObject& row) { BuildRow(row, l); };
    b.notFoundNodeTemplate = std::make_unique<engine::Template>();
    b.notFoundNodeTemplate->name = std::string(RankingNames::NOT_FOUND);
    b.notFoundNodeTemplate->build = [l](SceneObject& row) { BuildNotFound(row, l); };

    SceneObject& canvas = scene.CreateObject(std::string(RankingNames::RANKING_UI));
    canvas.AddComponent<engine::Canvas>(l.sortOrder);
    b.rankingCanvas = &canvas;
    // The veil catches every press that misses the panel: nothing beneath the board is touched.
    Element(scene, "RankingVeil", canvas, RectLayout::Stretch()).AddComponent<engine::Image>(l.veilColor);
    SceneObject& panel =
        Element(scene, "RankingPanel", canvas, RectLayout::Fixed(TOP, {0.0f, l.panelTop}, l.panelSize, TOP));
    panel.AddComponent<engine::Image>(l.panelColor, engine::ImageShape::Rectangle, l.panelCorner);

    Label(scene, l, "RankingTitle", panel,
          RectLayout::Fixed(TOP, {0.0f, l.titleCenter}, {l.panelSize.x, l.titleFontSize * 1.1f}), l.title,
          l.titleFontSize, l.accentColor);
    ShadowText& best =
        Label(scene, l, std::string(RankingNames::HIGH_SCORE_LABEL), panel,
              RectLayout::Fixed(TOP, {0.0f, l.bestCenter}, {l.panelSize.x, l.bestFontSize * 1.1f}), "0",
              l.bestFontSize, l.textColor);
    best.SetCaption("BEST", l.captionFontSize, l.accentColor);
    b.highScoreLabel = &best;

    // The name field on the left, the send button on the right, one row.
    const float fieldRight = l.inset + l.sendWidth + l.entryGap;
    // The field stops where the send button's left edge begins, less the gap. With an inset of 40,
    // a button 200 wide and a gap of 20, the right inset is 260: in a panel 900 wide the field
    // ends at 640 and the button starts at 660.
    SceneObject& field = Element(scene, std::string(RankingNames::NAME_INPUT_FIELD), panel,
                                 Band(l.inset, fieldRight, l.entryCenter, l.entryHeight));
    field.AddComponent<engine::Image>(l.fieldColor, engine::ImageShape::Rectangle, l.entryHeight * 0.5f);
    engine::InputFieldStyle style;
    style.fontSize = l.fieldFontSize;
    style.bold = true;
    style.textColor = l.inkColor;
    style.placeholderColor = l.placeholderColor;
    style.padding = l.entryHeight * 0.4f;
    b.nameInputField = &field.AddComponent<engine::InputField>(l.placeholder, nameCharacterLimit, style);
    b.sendScoreButton = &CaptionButton(scene, l, std::string(RankingNames::SEND_SCORE_BUTTON), panel,
                                       RectLayout::Fixed({1.0f, 0.0f}, {-l.inset, l.entryCenter},
                                                         {l.sendWidth, l.entryHeight}, {1.0f, 0.5f}),
                                       l.sendColor, "SEND");

    b.notificationLabel = &Label(scene, l, std::string(RankingNames::NOTIFICATION_LABEL), panel,
                                 Band(l.inset, l.inset, l.statusCenter, l.statusFontSize * 1.3f), "",
                                 l.statusFontSize, l.textColor);

    // The list: a masked viewport that scrolls its content, whose rows the layout group stacks.
    SceneObject& viewport =
        Element(scene, std::string(RankingNames::SCROLL_VIEW), panel,
                Band(l.inset, l.inset, l.listTop + l.ListHeight() * 0.5f, l.ListHeight()));
    b.mask = &viewport.AddComponent<engine::Mask>(false);
    b.scrollView = &viewport.AddComponent<engine::ScrollView>(l.rowHeight);
    // Spans the viewport's width and hangs from its top edge with no height of its own at first.
    // Since the pivot is at the top, any height it gains extends downward and the first row stays
    // at the top.
    RectLayout top;
    top.anchorMin = {0.0f, 0.0f};
    top.anchorMax = {1.0f, 0.0f};
    top.pivot = {0.5f, 0.0f};
    top.sizeDelta = {0.0f, 0.0f};
    SceneObject& content = Element(scene, std::string(RankingNames::SCROLL_VIEW_CONTENT), viewport, top);
    engine::VerticalLayoutSettings rows;
    rows.spacing = l.rowGap;
    rows.padding = {0.0f, l.listPadding, 0.0f, l.listPadding};
    content.AddComponent<engine::VerticalLayoutGroup>(rows);
    b.scrollViewContent = content.GetComponent<engine::RectTransform>();
    // Until the first list arrives the board says there is nothing to show yet.
    scene.Instantiate(*b.notFoundNodeTemplate, &content.GetTransform());

    // Anchor and pivot are both the bottom centre, and y grows downward, so the negative offset
    // lifts the button's lower edge closeFromBottom above the panel's.
    b.closeButton = &CaptionButton(scene, l, std::string(RankingNames::CLOSE_BUTTON), panel,
                                   RectLayout::Fixed(BOTTOM, {0.0f, -l.closeFromBottom}, l.closeSize, BOTTOM),
                                   l.closeColor, "CLOSE");
    auto& closer = canvas.AddComponent<DeactivateOnClick>();
    closer.button = b.closeButton;
    closer.target = &canvas;

    // Everything hangs under this one object, so switching it off hides the whole board, veil
    // included. The board is returned hidden; activating rankingCanvas shows it.
    canvas.SetActive(false);
    return b;
}

}  // namespace game
