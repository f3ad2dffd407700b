#pragma once
// How the house ads behave and look. They promote the game itself, so their texts and colours are
// the game's; the scene file gives every value (the defaults only keep a default-made value harmless).
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine::ads {

struct HouseAdSettings {
    // A load ends this long after it was asked for (seconds on the SDK's clock)...
    float loadDelaySeconds = 0.0f;
    // ...and fails with this chance, 0..1 (a draw below it fails). A failed ad stays failed.
    float failureRate = 0.0f;
    // The interstitial's close button shows this long after the interstitial did.
    float closeButtonDelaySeconds = 0.0f;
    // Height of the smart banner's strip, reference canvas units (a 1080-unit-wide portrait screen).
    float bannerHeight = 0.0f;

    // Ads are test ads, marked "Test Ad", when their unit is one of these, or when their request
    // names this device as a test device.
    std::vector<std::string> testUnitIds;
    std::string deviceId;

    // The creative.
    std::string title;                // the game's name, big on the card, on the banner's left
    std::string tagline;              // under the title
    std::string callToAction;         // the card's pill and the banner's right
    glm::vec4 backgroundColor{0.0f};  // the banner strip and the card
    glm::vec4 veilColor{0.0f};        // over the game around the card
    glm::vec4 accentColor{1.0f};      // title accent, call to action, road tiles
    glm::vec4 textColor{1.0f};
    glm::vec4 badgeColor{1.0f};  // the "Test Ad" badge
};

}  // namespace engine::ads
