#pragma once
// The ad network's identifiers of the game, live and test, and where the banner sits: designer-set
// in the scene file, never built in. Only the Android ones and the banner position are read; the
// others are kept so one record serves every platform's build.
#include <string>

#include "engine/ads/AdPosition.h"

namespace game {

struct AdmobKeys {
    std::string AndroidAppId;  // SDK initialisation without test ads
    std::string IOSAppId;
    std::string AndroidBannerId;        // banner without test ads
    std::string AndroidInterstitialId;  // interstitial without test ads
    std::string AndroidRewardVideoId;
    std::string IOSBannerID;
    std::string IOSInterstitialId;
    std::string IOSRewardVideoId;
    std::string AndroidTestAppId;           // SDK initialisation with test ads
    std::string AndroidTestBannerId;        // banner with test ads
    std::string AndroidTestInterstitialId;  // interstitial with test ads
    std::string AndroidTestRewardVideoId;
    std::string iOSTestAppId;
    std::string iOSTestBannerId;
    std::string iOSTestInterstitialId;
    std::string iOSTestRewardVideoId;
    engine::ads::AdPosition BannerPosition = engine::ads::AdPosition::Bottom;
};

}  // namespace game
