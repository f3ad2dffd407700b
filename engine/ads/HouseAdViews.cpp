/*
 * Builds the banner strip and the interstitial card once, each under a full-window canvas of its
 * own that starts inactive, and afterwards only switches objects on and off. The small helpers
 * make the shapes, labels and pills, and the two build steps lay them out and keep pointers to the
 * few parts that change later. HouseAdSdk's frame hook decides when something shows and calls the
 * show and hide methods. What is visible is read back from the objects' active flags, so no second
 * record has to be kept in step.
 */
#include "engine/ads/HouseAdViews.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ads {
namespace {

using namespace Anchor;

// The card, in reference canvas units: it fits the narrowest (1080 wide) and the shortest (1920
// high) full-window canvas the scaler makes.
constexpr glm::vec2 CARD_SIZE{920.0f, 1440.0f};
constexpr float CARD_CORNER = 64.0f;
constexpr float CARD_INSET = 44.0f;
constexpr glm::vec2 BADGE_SIZE{200.0f, 68.0f};
constexpr float CLOSE_SIZE = 112.0f;
constexpr float TILE = 92.0f;  // a road tile of the card's picture
const glm::vec4 DARK_INK{0.12f, 0.10f, 0.20f, 1.0f};
constexpr float PICTURE_TOP = 200.0f;  // the first row of the picture's road, from the card's top

// The parent may be any component, since only its transform is used; this lets a canvas, an image,
// a button or a RectTransform hold children alike.
SceneObject& Element(Scene& scene, std::string name, Component& parent, const RectLayout& rect) {
    SceneObject& object = scene.CreateObject(std::move(name), &parent.GetTransform());
    object.AddComponent<RectTransform>(rect);
    return object;
}

// A shape that takes no presses of its own (the strip or the veil under it does).
Image& Shape(Scene& scene, std::string name, Component& parent, const RectLayout& rect, glm::vec4 color,
             ImageShape shape = ImageShape::Rectangle, float corner = 0.0f) {
    Image& image = Element(scene, std::move(name), parent, rect).AddComponent<Image>(color, shape, corner);
    image.SetRaycastTarget(false);
    return image;
}

Text& Label(Scene& scene, std::string name, Component& parent, const RectLayout& rect, std::string text,
            float fontSize, glm::vec4 color, TextAlignment alignment = TextAlignment::MiddleCenter) {
    return Element(scene, std::move(name), parent, rect)
        .AddComponent<Text>(std::move(text), fontSize, true, color, alignment);
}

// A pill with one word on it: the "Test Ad" badge, the "Ad" mark, the call to action.
SceneObject& Pill(Scene& scene, std::string name, Component& parent, const RectLayout& rect, glm::vec4 color,
                  std::string text, float fontSize, glm::vec4 textColor) {
    // The corner radius is half the pill's height, which makes the ends round: an 84 high pill
    // gets 42. The name is copied here, not moved, because the label's name is built from it next.
    Image& pill = Shape(scene, name, parent, rect, color, ImageShape::Rectangle, rect.sizeDelta.y * 0.5f);
    Label(scene, name + "Text", pill, RectLayout::Stretch(), std::move(text), fontSize, textColor);
    return pill.Object();
}

Canvas& FullWindowCanvas(Scene& scene, std::string_view name, int sortOrder) {
    SceneObject& object = scene.CreateObject(std::string(name));
    object.KeepAcrossLoads();  // the SDK's overlay outlives any one scene of the game
    Canvas& canvas = object.AddComponent<Canvas>(sortOrder);
    canvas.SetFullWindow(true);
    // Inactive from the start, so BannerShown and CardShown are false until the first show call.
    object.SetActive(false);
    return canvas;
}

}  // namespace

// The texts and colours are read from the settings only during these two builds; showing an ad
// later changes no creative.
HouseAdViews::HouseAdViews(Scene& scene, const HouseAdSettings& settings) {
    BuildBanner(scene, settings);
    BuildCard(scene, settings);
}

void HouseAdViews::BuildBanner(Scene& scene, const HouseAdSettings& s) {
    _bannerCanvas = &FullWindowCanvas(scene, BANNER, BANNER_SORT_ORDER);
    // The empty layout is a placeholder: ShowBanner sets the real edge and height each time,
    // before the canvas becomes active.
    SceneObject& strip = Element(scene, std::string(BANNER_STRIP), *_bannerCanvas, RectLayout{});
    strip.AddComponent<Image>(s.backgroundColor);  // a raycast target: a press on the banner is its own
    _strip = strip.GetComponent<RectTransform>();
    // The strip's contents hang from its left and right ends, so a wider screen only widens the
    // gap between them. At 1080 units the title ends at 140 + 560 = 700 and the call to action
    // starts at 1080 - 36 - 240 = 804.
    Shape(scene, "HouseAdBannerIcon", *_strip, RectLayout::Fixed(LEFT, {44.0f, 10.0f}, {72.0f, 72.0f}, LEFT),
          s.accentColor, ImageShape::Diamond);
    Label(scene, "HouseAdBannerTitle", *_strip,
          RectLayout::Fixed(LEFT, {140.0f, -12.0f}, {560.0f, 60.0f}, LEFT), s.title, 48.0f, s.textColor,
          TextAlignment::MiddleLeft);
    Label(scene, "HouseAdBannerTagline", *_strip,
          RectLayout::Fixed(LEFT, {140.0f, 34.0f}, {560.0f, 44.0f}, LEFT), s.tagline, 32.0f, s.textColor,
          TextAlignment::MiddleLeft);
    Pill(scene, "HouseAdBannerAction", *_strip,
         RectLayout::Fixed(RIGHT, {-36.0f, 0.0f}, {240.0f, 84.0f}, RIGHT), s.accentColor, s.callToAction,
         34.0f, DARK_INK);
    _bannerBadge = &Pill(scene, std::string(BANNER_TEST_BADGE), *_strip,
                         RectLayout::Fixed(TOP_LEFT, {8.0f, 6.0f}, {132.0f, 34.0f}, TOP_LEFT), s.badgeColor,
                         std::string(TEST_AD_TEXT), 22.0f, DARK_INK);
}

void HouseAdViews::BuildCard(Scene& scene, const HouseAdSettings& s) {
    _cardCanvas = &FullWindowCanvas(scene, CARD, CARD_SORT_ORDER);
    // The veil and the card are raycast targets: no press gets past them to the game.
    Element(scene, "HouseAdVeil", *_cardCanvas, RectLayout::Stretch()).AddComponent<Image>(s.veilColor);
    SceneObject& card =
        Element(scene, "HouseAdCard", *_cardCanvas, RectLayout::Fixed(CENTER, {0.0f, 0.0f}, CARD_SIZE));
    Image& body = card.AddComponent<Image>(s.backgroundColor, ImageShape::Rectangle, CARD_CORNER);

    // The badge and the "Ad" mark below share one corner of the card; ShowCard turns on exactly
    // one of them.
    _cardBadge = &Pill(scene, std::string(CARD_TEST_BADGE), body,
                       RectLayout::Fixed(TOP_LEFT, {CARD_INSET, CARD_INSET}, BADGE_SIZE, TOP_LEFT),
                       s.badgeColor, std::string(TEST_AD_TEXT), 36.0f, DARK_INK);
    glm::vec4 markColor = s.textColor;
    markColor.a = 0.25f;
    _cardAdMark =
        &Pill(scene, "HouseAdCardAdMark", body,
              RectLayout::Fixed(TOP_LEFT, {CARD_INSET, CARD_INSET}, {96.0f, BADGE_SIZE.y}, TOP_LEFT),
              markColor, "Ad", 36.0f, s.textColor);

    // The picture: the road zigzagging up the card, a diamond on it and the ball on its way.
    const glm::vec2 steps[] = {{-3, 4}, {-2, 4}, {-1, 4}, {-1, 3}, {-1, 2}, {0, 2},
                               {1, 2},  {1, 1},  {1, 0},  {2, 0},  {3, 0}};
    glm::vec4 tileColor = s.textColor;
    tileColor.a = 0.9f;
    int n = 0;
    // Steps are in tiles: x from the card's middle, y in rows down from PICTURE_TOP. The first,
    // {-3, 4}, lands at x = -276, y = 200 + 368 = 568, and the last, {3, 0}, at x = 276, y = 200.
    // Tiles are drawn 10 units smaller than their spacing, which leaves the gaps.
    for (const glm::vec2& step : steps) {
        const glm::vec2 at(step.x * TILE, PICTURE_TOP + step.y * TILE);
        Shape(scene, "HouseAdTile" + std::to_string(n++), body,
              RectLayout::Fixed(TOP, at, glm::vec2(TILE - 10.0f)), tileColor, ImageShape::Rectangle, 12.0f);
    }
    // Sits on the road's {1, 1} step; the ball further down sits on {-1, 3}. Moving the road means
    // moving these by hand.
    Shape(scene, "HouseAdDiamond", body,
          RectLayout::Fixed(TOP, {1.0f * TILE, PICTURE_TOP + 1.0f * TILE}, {56.0f, 56.0f}), s.accentColor,
          ImageShape::Diamond);
    // The ball on its way up the road, a fading trail behind it.
    for (int i = 2; i >= 1; --i) {
        glm::vec4 trail = s.accentColor;
        // The further dot is fainter and smaller: i = 2 gives alpha 0.25 and size 36 at 0.84 tile
        // below the ball, i = 1 gives alpha 0.5 and size 50 at 0.42 tile.
        trail.a = 0.5f / static_cast<float>(i);
        const float size = 64.0f - 14.0f * static_cast<float>(i);
        Shape(scene, "HouseAdTrail" + std::to_string(i), body,
              RectLayout::Fixed(TOP,
                                {-1.0f * TILE, PICTURE_TOP + (3.0f + 0.42f * static_cast<float>(i)) * TILE},
                                glm::vec2(size)),
              trail, ImageShape::Ellipse);
    }
    Shape(scene, "HouseAdBall", body,
          RectLayout::Fixed(TOP, {-1.0f * TILE, PICTURE_TOP + 3.0f * TILE}, {64.0f, 64.0f}), s.accentColor,
          ImageShape::Ellipse);

    Label(scene, "HouseAdTitle", body, RectLayout::Fixed(TOP, {0.0f, 780.0f}, {CARD_SIZE.x - 80.0f, 120.0f}),
          s.title, 96.0f, s.textColor);
    Label(scene, "HouseAdTagline", body, RectLayout::Fixed(TOP, {0.0f, 895.0f}, {CARD_SIZE.x - 80.0f, 80.0f}),
          s.tagline, 52.0f, s.textColor);
    Pill(scene, "HouseAdAction", body, RectLayout::Fixed(TOP, {0.0f, 1110.0f}, {600.0f, 150.0f}, TOP),
         s.accentColor, s.callToAction, 64.0f, DARK_INK);

    SceneObject& close = Element(scene, std::string(CLOSE_BUTTON), body,
                                 RectLayout::Fixed(TOP_RIGHT, {-CARD_INSET + 12.0f, CARD_INSET - 12.0f},
                                                   glm::vec2(CLOSE_SIZE), TOP_RIGHT));
    glm::vec4 closeColor = DARK_INK;
    closeColor.a = 0.55f;
    close.AddComponent<Image>(closeColor, ImageShape::Ellipse);
    // HouseAdSdk subscribes to the close button's clicks once, in its constructor, so this one
    // button must serve every card.
    _close = &close.AddComponent<Button>();
    Label(scene, "HouseAdCloseText", *_close, RectLayout::Stretch(), "X", 56.0f, s.textColor);
    close.SetActive(false);
}

void HouseAdViews::ShowBanner(AdPosition position, float height, bool testAd) {
    // Across the whole width, at the edge it belongs to.
    const float edge = position == AdPosition::Top ? 0.0f : 1.0f;
    // The anchors span the full width, so a sizeDelta.x of 0 means exactly as wide as the canvas.
    // Vertically they coincide, so sizeDelta.y is the strip's height. With the pivot on the same
    // edge the strip grows inwards: at the bottom, a height of 150 fills the last 150 units.
    RectLayout layout;
    layout.anchorMin = {0.0f, edge};
    layout.anchorMax = {1.0f, edge};
    layout.pivot = {0.5f, edge};
    layout.anchoredPosition = {0.0f, 0.0f};
    layout.sizeDelta = {0.0f, height};
    _strip->SetLayout(layout);
    _bannerBadge->SetActive(testAd);
    _bannerCanvas->Object().SetActive(true);
}

void HouseAdViews::HideBanner() {
    _bannerCanvas->Object().SetActive(false);
}

bool HouseAdViews::BannerShown() const {
    return _bannerCanvas->Object().ActiveSelf();
}

// Every card starts without its close button, whatever the previous one left behind.
// HouseAdSdk::UpdateCard calls ShowCloseButton once the delay has passed; with a delay of 0 that
// happens in the same frame.
void HouseAdViews::ShowCard(bool testAd) {
    _cardBadge->SetActive(testAd);
    _cardAdMark->SetActive(!testAd);
    _close->Object().SetActive(false);
    _cardCanvas->Object().SetActive(true);
}

void HouseAdViews::ShowCloseButton() {
    _close->Object().SetActive(true);
}

void HouseAdViews::HideCard() {
    _cardCanvas->Object().SetActive(false);
    _close->Object().SetActive(false);
}

bool HouseAdViews::CardShown() const {
    return _cardCanvas->Object().ActiveSelf();
}

bool HouseAdViews::CloseButtonShown() const {
    // Both flags count, because ActiveSelf is the button's own switch and says nothing about the
    // canvas above it.
    return CardShown() && _close->Object().ActiveSelf();
}

}  // namespace engine::ads
