#pragma once
// The size of a banner. The smart banner spans the screen's width at the height the SDK picks for
// the screen; a fixed size is given in reference canvas units (a 1080-unit-wide portrait screen).
namespace engine::ads {

struct AdSize {
    float width = 0.0f;  // ignored by the smart banner
    float height = 0.0f;
    bool smart = false;

    static constexpr AdSize SmartBanner() { return {0.0f, 0.0f, true}; }
    static constexpr AdSize Fixed(float width, float height) { return {width, height, false}; }

    friend constexpr bool operator==(const AdSize&, const AdSize&) = default;
};

}  // namespace engine::ads
