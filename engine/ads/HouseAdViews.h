#pragma once
// What the house ads draw: the banner strip and the interstitial card, each on a full-window canvas
// over every screen of the game (so the strip sits in the room the screens leave it, and the card
// covers everything). Both are made hidden when this is made, on the scene, kept across scene loads
// and owned by the scene; presses on either are theirs (the strip takes them, as a tap on a real
// banner would open the ad; the card's veil takes all). Main thread only.
#include <string_view>

#include "engine/ads/AdPosition.h"
#include "engine/ads/HouseAdSettings.h"

namespace engine {
class Button;
class Canvas;
class Component;
class RectTransform;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

namespace engine::ads {

class HouseAdViews {
  public:
    // Above any screen a game would sort; the card above the banner.
    static constexpr int BANNER_SORT_ORDER = 10000;
    static constexpr int CARD_SORT_ORDER = 10001;
    // Object names, unique in the scene: what tests and the autoplay bot look up.
    static constexpr std::string_view BANNER = "HouseAdBanner";
    static constexpr std::string_view BANNER_STRIP = "HouseAdBannerStrip";
    static constexpr std::string_view BANNER_TEST_BADGE = "HouseAdBannerTestBadge";
    static constexpr std::string_view CARD = "HouseAdInterstitial";
    static constexpr std::string_view CARD_TEST_BADGE = "HouseAdCardTestBadge";
    static constexpr std::string_view CLOSE_BUTTON = "HouseAdClose";
    static constexpr std::string_view TEST_AD_TEXT = "Test Ad";

    HouseAdViews(Scene& scene, const HouseAdSettings& settings);

    // height: canvas units of the full-window canvas.
    void ShowBanner(AdPosition position, float height, bool testAd);
    void HideBanner();
    bool BannerShown() const;

    // The card without its close button; ShowCloseButton adds it.
    void ShowCard(bool testAd);
    void ShowCloseButton();
    void HideCard();
    bool CardShown() const;
    bool CloseButtonShown() const;

    Button& CloseButton() const { return *_close; }
    Canvas& BannerCanvas() const { return *_bannerCanvas; }
    Canvas& CardCanvas() const { return *_cardCanvas; }

  private:
    void BuildBanner(Scene& scene, const HouseAdSettings& settings);
    void BuildCard(Scene& scene, const HouseAdSettings& settings);

    Canvas* _bannerCanvas = nullptr;
    RectTransform* _strip = nullptr;
    SceneObject* _bannerBadge = nullptr;
    Canvas* _cardCanvas = nullptr;
    SceneObject* _cardBadge = nullptr;
    SceneObject* _cardAdMark = nullptr;
    Button* _close = nullptr;
};

}  // namespace engine::ads
