// The scene file: the shipped one reads cleanly with values the game can play, and every kind of bad
// value stops the read with a message naming the value by its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "game/scene/SceneConfigJson.h"

namespace game {
namespace {

using nlohmann::json;

// Tests the scene-file reader from both sides: the shipped file must load without a problem and
// hold values within playable bounds, and a table of edits to that file must each be refused with
// a message naming the value at fault. Every refusal case parses its own copy of the shipped JSON,
// applies one edit function in memory and passes the tree to ReadSceneConfig, so no case sees
// another's change. Faults of the file itself, such as a wrong path or broken text, go through
// LoadSceneConfig. Both functions report by returned text, and an empty string means success.
const std::filesystem::path SHIPPED = std::filesystem::path(RICOCHET_SOURCE_ASSETS) / "scene.json";

// Parses the file anew on each call, so a caller may edit the tree it gets without touching anyone
// else's. Parse errors are left to throw, which fails the calling test; a file that cannot be
// opened reads as empty input and throws as well. Comments in the scene file are skipped, since
// plain JSON parsing would reject them.
json ShippedJson() {
    std::ifstream in(SHIPPED);
    return json::parse(in, nullptr, true, /*ignore_comments=*/true);
}

TEST(SceneConfig, ShippedFileReadsWithPlayableValues) {
    SceneConfig c;
    // This has to be an ASSERT: after a failed read the config holds only its defaults, and the
    // checks below would judge those instead of the shipped values.
    ASSERT_EQ(LoadSceneConfig(SHIPPED, c), "");
    const GeneratorSettingParams& g = c.GeneratorSettings;
    // The same limits the reader enforces: the PaletteTooShort and PaletteTooLong cases below show
    // 1 and 11 colours being refused.
    EXPECT_GE(g.ColorWallColors.size(), 2u);
    EXPECT_LE(g.ColorWallColors.size(), 10u);
    EXPECT_FALSE(g.DebugGenerator);
    EXPECT_EQ(GeneratorSettingProblem(g), "");
    EXPECT_LE(g.PlayerInitSpeed, g.PlayerMaxSpeed);
    EXPECT_EQ(c.Ground.scale.y, 10.0f);
    // One scale belongs to each crack stage, so the list length must match the count. The cast is
    // there because the count is signed and size() is not.
    EXPECT_EQ(c.BrokenWall.BrakeScales.size(), static_cast<size_t>(c.BrokenWall.crackTextures));
    EXPECT_GE(c.Diamond.DiamondValues.size(), 3u);
    // The two lists are matched in length because the reader refuses a file where they differ, as
    // GradientListsDiffer shows.
    EXPECT_EQ(c.GradientBackground.TopColors.size(), c.GradientBackground.BottomColors.size());
    // The ball rides with its bottom on the road surface (tile tops at -0.5).
    EXPECT_NEAR(c.Player.startPosition.y - c.Player.radius, -0.5f, 1e-4f);
    // The clips are named by their design, so traces can say which cue played.
    EXPECT_EQ(c.soundDesigns.at("fall").name, "fall");
    EXPECT_EQ(c.SoundComponent.Combo.front().S, "combo_a");
    // Colour-blind marks are on unless the designer turns them off, one per palette colour.
    EXPECT_TRUE(c.ColorPatterns.enabled);
    // The 1 stands for white, the first palette colour, which carries no pattern. The shipped
    // palette of five colours therefore needs at least four patterns: 4 + 1 >= 5.
    EXPECT_GE(c.ColorPatterns.patterns.size() + 1, g.ColorWallColors.size());
    EXPECT_GE(c.GradientBackground.TopColors.size(), 5u);
    // Ads: test ads on a test device while only the house ads serve the game, every one of them
    // marked as a test ad by its unit.
    EXPECT_TRUE(c.AdmobUtil.UseTestAd);
    EXPECT_TRUE(c.AdmobUtil.UseTestDevice);
    // The device id is written in two sections of the file, and nothing but this check in the test
    // ties the two texts together.
    EXPECT_EQ(c.AdmobUtil.TestDeviceAndroid, c.HouseAds.deviceId);
    EXPECT_EQ(c.AdmobUtil.Keys.BannerPosition, engine::ads::AdPosition::Bottom);
    EXPECT_LE(c.HouseAds.failureRate, 0.1f) << "a failed interstitial is never asked for again";
    EXPECT_GT(c.HouseAds.closeButtonDelaySeconds, 0.0f);
    // No service built in: the game runs its own unless the file names one.
    EXPECT_EQ(c.RankingController.databaseUrl, "");
    EXPECT_EQ(c.RankingController.authUrl, "");
    EXPECT_EQ(c.RankingController.nameMaxLength, 16);
}

// One refusal case. The edit is a std::function because every lambda in the table has a type of
// its own, and it changes the JSON tree in place before the reader sees it.
struct BadValue {
    const char* name;
    std::function<void(json&)> edit;
    const char* message;  // expected within the problem
};

// GoogleTest finds this overload by the argument's namespace and uses it to print the parameter.
// Without it, a failing case would be shown as the raw bytes of the struct.
void PrintTo(const BadValue& value, std::ostream* out) {
    *out << value.name;
}

class SceneConfigRefuses : public ::testing::TestWithParam<BadValue> {};

// Runs once per row of BAD_VALUES: a fresh tree, the row's edit, then the reader. A row passes
// only if its message turns up and the config was left alone.
TEST_P(SceneConfigRefuses, NamingTheValue) {
    json file = ShippedJson();
    GetParam().edit(file);
    SceneConfig c;
    // No file could have put -7 here, as negative coins are refused too (see NegativeCoins).
    // Finding it again afterwards shows that the reader did not write this field before it met the
    // fault.
    c.INITIAL_COINS = -7;  // a marker: a refused file leaves the config as it was
    std::string problem = ReadSceneConfig(file, c);
    // Searches for a fragment instead of comparing the whole text, because a message may go on
    // after it, for instance with the value it got.
    EXPECT_NE(problem.find(GetParam().message), std::string::npos) << problem;
    EXPECT_EQ(c.INITIAL_COINS, -7);
}

// The edits lean on the shape of the shipped file. On a mutable tree, operator[] adds a key that
// is absent, which is how MisspeltKey and UnknownSection plant theirs. If a setting is renamed in
// scene.json, an edit under its old name would add an unknown key instead of spoiling the value,
// so the rows must be renamed along with it.
const BadValue BAD_VALUES[] = {
    {"MissingValue", [](json& j) { j["GeneratorSettingParams"].erase("MaxRoad"); },
     "GeneratorSettingParams.MaxRoad is missing"},
    {"MissingSection", [](json& j) { j.erase("Camera"); }, "Camera is missing"},
    {"TextForNumber", [](json& j) { j["GeneratorSettingParams"]["MaxRoad"] = "ten"; },
     "GeneratorSettingParams.MaxRoad must be a whole number"},
    {"FractionForWholeNumber", [](json& j) { j["CoinManager"]["INITIAL_COINS"] = 2.5; },
     "CoinManager.INITIAL_COINS must be a whole number"},
    {"NegativeCoins", [](json& j) { j["CoinManager"]["INITIAL_COINS"] = -1; },
     "CoinManager.INITIAL_COINS must be at least 0"},
    {"TooManyLevels", [](json& j) { j["GeneratorSettingParams"]["LevelOfStage"] = 5; },
     "GeneratorSettingParams.LevelOfStage must be at most 4"},
    {"LevelSpanBelowOneDraw",
     [](json& j) {
         // Four is the highest level accepted, so LevelOfStage passes by itself and only the pair
         // is at fault: four levels need a MaxRoad of at least 3, and 2 is one short.
         j["GeneratorSettingParams"]["LevelOfStage"] = 4;
         j["GeneratorSettingParams"]["MaxRoad"] = 2;
     },
     "GeneratorSettingParams.MaxRoad must be at least LevelOfStage - 1"},
    {"PaletteTooLong",
     [](json& j) {
         // Fills up to 11 entries, one over the limit, however many the shipped palette has. Each
         // added colour is valid in itself, so the length is all there is to complain about.
         auto& palette = j["GeneratorSettingParams"]["ColorWallColors"];
         while (palette.size() < 11) palette.push_back({0.5, 0.5, 0.5, 1.0});
     },
     "GeneratorSettingParams.ColorWallColors may have at most 10 entries"},
    {"PaletteTooShort",
     [](json& j) {
         // A list holding one valid colour of four channels. The inner braces are the colour and
         // json::array makes the outer list, so the count is 1 and not 4.
         j["GeneratorSettingParams"]["ColorWallColors"] = json::array({{1.0, 1.0, 1.0, 1.0}});
     },
     "GeneratorSettingParams.ColorWallColors needs at least 2 entries"},
    {"ChannelOutOfRange", [](json& j) { j["GeneratorSettingParams"]["ColorWallColors"][1][0] = 1.5; },
     "GeneratorSettingParams.ColorWallColors[1] must have every channel in 0..1"},
    {"ColourWithThreeChannels",
     [](json& j) {
         j["Ground"]["color"] = {1.0, 1.0, 1.0};
     },
     "Ground.color must be a colour [r, g, b, a]"},
    {"TopSpeedBelowStart", [](json& j) { j["GeneratorSettingParams"]["PlayerMaxSpeed"] = 1.0; },
     "GeneratorSettingParams.PlayerMaxSpeed must be at least"},
    {"UnknownWallKind", [](json& j) { j["GeneratorSettingParams"]["FixWallSpawnType"] = "Wavy"; },
     "GeneratorSettingParams.FixWallSpawnType must be one of Normal, Color, Broken, Gate"},
    {"MisspeltKey", [](json& j) { j["Player"]["radious"] = 0.4; }, "Player.radious is not a known setting"},
    {"UnknownSection", [](json& j) { j["Playr"] = json::object(); }, "Playr is not a known setting"},
    {"TileNotTenHigh",
     [](json& j) {
         // Only the middle number, the height, departs from what the rule asks for.
         j["Ground"]["scale"] = {1.0, 5.0, 1.0};
     },
     "Ground.scale must have a height (y) of 10"},
    {"CueNamesNoDesign", [](json& j) { j["SoundComponent"]["Combo"][1]["S"] = "nope"; },
     "SoundComponent.Combo[1].S names no sound design 'nope'"},
    {"BadDesign", [](json& j) { j["sounds"]["fall"]["voices"][0]["waveform"] = "kazoo"; },
     "sounds.fall is not a sound design: voices[0].waveform must be one of"},
    {"EmptyPitchList", [](json& j) { j["SoundComponent"]["PassRoad"]["Pitches"] = json::array(); },
     "SoundComponent.PassRoad.Pitches needs at least 1 entries"},
    {"CrackScalesShort", [](json& j) { j["BrokenWall"]["BrakeScales"] = {1.0}; },
     "BrokenWall.BrakeScales needs one entry per crack stage (3)"},
    {"BurstPowerReversed",
     [](json& j) {
         // Both powers are plain numbers in a list of the right length; the order alone is wrong,
         // with the low end at 100 above the high end at 60.
         j["BrokenWall"]["_brakePower"] = {100.0, 60.0};
     },
     "BrokenWall._brakePower must be [low, high]"},
    {"UnknownConstraint", [](json& j) { j["Player"]["constraints"] = {"FreezeUp"}; },
     "Player.constraints[0] must be a constraint name"},
    {"GradientListsDiffer", [](json& j) { j["GradientBackground"]["BottomColors"].erase(0); },
     "GradientBackground.BottomColors must have as many entries as TopColors"},
    {"FewerDiamondLooksThanValues", [](json& j) { j["Diamond"]["DiamondValues"].erase(0); },
     "Diamond.DiamondValues needs at least 3 entries"},
    {"FarBeforeNear", [](json& j) { j["Camera"]["farClip"] = -50.0; },
     "Camera.farClip must be beyond nearClip"},
    {"UnknownPattern", [](json& j) { j["ColorPatterns"]["patterns"][2] = "Zigzag"; },
     "ColorPatterns.patterns[2] must be one of Stripes, Dots"},
    {"PaletteColourWithoutPattern",
     [](json& j) {
         // Two patterns for a palette that needs four. The braces give a JSON array here: nlohmann
         // builds an object from such a list only if every element is itself a pair starting with
         // a string.
         j["ColorPatterns"]["patterns"] = {"Stripes", "Dots"};
     },
     "ColorPatterns.patterns needs one pattern for each palette colour after white (4)"},
    {"TwoColoursOnePattern", [](json& j) { j["ColorPatterns"]["patterns"][3] = "Stripes"; },
     "ColorPatterns.patterns gives two palette colours the same pattern (entries 0 and 3)"},
    {"MarksThatDoNotTile", [](json& j) { j["ColorPatterns"]["marksPerFace"] = 3; },
     "ColorPatterns.marksPerFace must be 1, 2 or 4"},
    {"SeamTooWide", [](json& j) { j["Ground"]["edgeWidth"] = 0.5; }, "Ground.edgeWidth must be at most 0.25"},
    {"LightAboveWhite", [](json& j) { j["Lighting"]["ambientSky"][1] = 1.2; },
     "Lighting.ambientSky must be [r, g, b], each 0..1"},
    {"SunBelowHorizon", [](json& j) { j["Lighting"]["sunPitch"] = -10.0; },
     "Lighting.sunPitch must be at least 1"},
    {"UnknownParticleLook", [](json& j) { j["Player"]["EffectStar"]["look"] = "heart"; },
     "Player.EffectStar.look must be dot or sparkle, got 'heart'"},
    {"ClickNamesNoDesign", [](json& j) { j["UIController"]["UI"] = "tick"; },
     "UIController.UI names no sound design 'tick'"},
    {"TestBallWiderThanItsYard", [](json& j) { j["TestPlayer"]["ballDiameter"] = 7.0; },
     "TestPlayer.ballDiameter must be at most 6"},
    {"NoAdSettings", [](json& j) { j.erase("AdmobUtil"); }, "AdmobUtil is missing"},
    {"AdKeyMissing", [](json& j) { j["AdmobUtil"]["Keys"].erase("AndroidTestInterstitialId"); },
     "AdmobUtil.Keys.AndroidTestInterstitialId is missing"},
    {"UsedAdKeyEmpty", [](json& j) { j["AdmobUtil"]["Keys"]["AndroidBannerId"] = ""; },
     "AdmobUtil.Keys.AndroidBannerId must not be empty"},
    {"AdKeyWithBlank", [](json& j) { j["AdmobUtil"]["Keys"]["AndroidAppId"] = "app "; },
     "AdmobUtil.Keys.AndroidAppId must not begin or end with a blank"},
    {"AdKeyNotText", [](json& j) { j["AdmobUtil"]["Keys"]["IOSAppId"] = 7; },
     "AdmobUtil.Keys.IOSAppId must be a text"},
    {"BannerInTheMiddle", [](json& j) { j["AdmobUtil"]["Keys"]["BannerPosition"] = "Center"; },
     "AdmobUtil.Keys.BannerPosition must be Top or Bottom, got 'Center'"},
    {"TestDeviceFlagNotBool", [](json& j) { j["AdmobUtil"]["UseTestDevice"] = "yes"; },
     "AdmobUtil.UseTestDevice must be true or false"},
    {"TestDeviceEmpty", [](json& j) { j["AdmobUtil"]["TestDeviceAndroid"] = ""; },
     "AdmobUtil.TestDeviceAndroid must not be empty"},
    {"FailureAboveOne", [](json& j) { j["HouseAds"]["failureRate"] = 1.5; },
     "HouseAds.failureRate must be at most 1"},
    {"NegativeLoadDelay", [](json& j) { j["HouseAds"]["loadDelaySeconds"] = -1.0; },
     "HouseAds.loadDelaySeconds must be at least 0"},
    {"BannerTooTall", [](json& j) { j["HouseAds"]["bannerHeight"] = 600; },
     "HouseAds.bannerHeight must be at most 240"},
    {"TestUnitNotText", [](json& j) { j["HouseAds"]["testUnitIds"][1] = 3; },
     "HouseAds.testUnitIds[1] must be a text"},
    {"TestUnitsUnknownToTheHouseAds",
     [](json& j) { j["HouseAds"]["testUnitIds"] = {"house-test-unit/banner"}; },
     "AdmobUtil.Keys.AndroidTestInterstitialId 'house-test-unit/interstitial' is not one of "
     "HouseAds.testUnitIds"},
    {"LiveUnitListedAsTest",
     [](json& j) { j["HouseAds"]["testUnitIds"].push_back(j["AdmobUtil"]["Keys"]["AndroidBannerId"]); },
     "AdmobUtil.Keys.AndroidBannerId 'house-unit/ricochet-road-android-banner' is listed in "
     "HouseAds.testUnitIds"},
    {"MisspeltHouseAdKey", [](json& j) { j["HouseAds"]["closeDelay"] = 1.0; },
     "HouseAds.closeDelay is not a known setting"},
    {"RankingOverAnotherScheme",
     [](json& j) { j["RankingController"]["databaseUrl"] = "ftp://ranking.example"; },
     "RankingController.databaseUrl must start with https://"},
    {"RankingTokensInTheClear",
     [](json& j) { j["RankingController"]["databaseUrl"] = "http://ranking.example:8080"; },
     "RankingController.databaseUrl must use https:// for a host other than this machine"},
    {"RankingOnANameThatLooksLocal",
     [](json& j) { j["RankingController"]["databaseUrl"] = "http://127.0.0.1.ranking.example"; },
     "RankingController.databaseUrl must use https:// for a host other than this machine"},
    {"RankingUrlWithAQuery",
     [](json& j) { j["RankingController"]["databaseUrl"] = "https://ranking.example/?auth=x"; },
     "RankingController.databaseUrl must be a base URL, without a query"},
    {"RankingUrlWithASpace", [](json& j) { j["RankingController"]["authUrl"] = "https://ranking .example"; },
     "RankingController.authUrl must be a URL without spaces"},
    {"SignInWithoutADatabase", [](json& j) { j["RankingController"]["authUrl"] = "https://auth.example"; },
     "RankingController.authUrl needs a databaseUrl"},
    {"ApiKeyWithASpace", [](json& j) { j["RankingController"]["apiKey"] = "a key"; },
     "RankingController.apiKey must be printable ASCII without spaces"},
    {"NameLongerThanTheServiceKeeps", [](json& j) { j["RankingController"]["nameMaxLength"] = 33; },
     "RankingController.nameMaxLength must be at most 32"},
    {"NoNameAtAll", [](json& j) { j["RankingController"]["nameMaxLength"] = 0; },
     "RankingController.nameMaxLength must be at least 1"},
    {"LiveListDroppedBetweenKeepAlives",
     [](json& j) { j["RankingController"]["streamIdleTimeoutMs"] = 30000; },
     "RankingController.streamIdleTimeoutMs must be at least 31000"},
    {"BackoffCeilingUnderItsStart", [](json& j) { j["RankingController"]["reconnectMaxMs"] = 100; },
     "RankingController.reconnectMaxMs must be at least 500"},
    {"RankingSettingMisspelt", [](json& j) { j["RankingController"]["databaseURL"] = ""; },
     "RankingController.databaseURL"},
};

// The generator turns each row's name into the last part of the test name, as in
// Cases/SceneConfigRefuses.NamingTheValue/MissingValue. GoogleTest therefore needs these names to
// be unique and made of letters, digits and underscores; a new row has to keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, SceneConfigRefuses, ::testing::ValuesIn(BAD_VALUES),
                         [](const ::testing::TestParamInfo<BadValue>& info) {
                             return std::string(info.param.name);
                         });

// Covers faults met on the way to the values: a path that does not exist, text that stops
// half-way, and a bad value in a well-formed file, which must be reported with the file's name in
// front.
TEST(SceneConfig, FileProblemsNameTheFile) {
    SceneConfig c;
    EXPECT_NE(LoadSceneConfig("/nonexistent/scene.json", c).find("/nonexistent/scene.json"),
              std::string::npos);

    auto broken = std::filesystem::temp_directory_path() / "ricochet_broken_scene.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line reads it. The text breaks off after the colon, so it cannot parse.
    std::ofstream(broken) << "{ \"GeneratorSettingParams\": ";
    EXPECT_NE(LoadSceneConfig(broken, c).find("is not valid JSON"), std::string::npos);

    json file = ShippedJson();
    file["Camera"]["pitch"] = 0.0;
    // Opening the file for output again empties it first, so nothing of the broken text remains.
    std::ofstream(broken) << file.dump();
    // Compared in full, to pin the layout: the file name without its directory, the path of the
    // value, the rule, and the value found. The missing file above is reported by its whole path
    // instead.
    EXPECT_EQ(LoadSceneConfig(broken, c),
              "ricochet_broken_scene.json: Camera.pitch must be at least 1, got 0");
    // Reached even when a check above fails, since EXPECT, unlike ASSERT, does not leave the test.
    std::filesystem::remove(broken);
}

TEST(SceneConfig, RankingServicesOverTlsOrOnThisMachineAreTaken) {
    for (const char* url : {"https://ranking.example", "https://ranking.example:8443/game/",
                            "http://127.0.0.1:8787", "http://localhost:8787/", "http://[::1]:8787"}) {
        json file = ShippedJson();
        file["RankingController"]["databaseUrl"] = url;
        // Set together with databaseUrl because a sign-in address without a database is refused,
        // as SignInWithoutADatabase shows.
        file["RankingController"]["authUrl"] = url;
        SceneConfig c;
        EXPECT_EQ(ReadSceneConfig(file, c), "") << url;
        EXPECT_EQ(c.RankingController.databaseUrl, url);
    }
}

}  // namespace
}  // namespace game
