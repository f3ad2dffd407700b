/*
 * Turns a scene's JSON into a checked SceneConfig, or into a text that names the entry at fault.
 * LoadSceneConfig parses a file and hands the document to ReadSceneConfig, which runs Read and
 * turns a thrown ConfigError into the returned message. Read gives each section of the document to
 * its own reader function, which fills one config struct and checks rules between fields as it
 * goes. Rules that span sections, such as sound names and ad units, run last, once every section
 * is filled. DefaultSceneFile is separate: it only searches for a scene file and returns its path.
 */
#include "game/scene/SceneConfigJson.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "engine/audio/SynthPatchJson.h"
#include "game/scene/ConfigReader.h"

namespace game {
namespace {

constexpr size_t MAX_PALETTE = 10;  // indices 1..9; 10 is the grey of broken walls

// Takes the caller's reader by reference because it reads one key of an object that the caller is
// still reading. The caller therefore calls Finish, not this helper. The functions here that take
// a ConfigReader by value work on a whole object of their own.
WallType ReadWallType(ConfigReader& r, const std::string& key) {
    const std::string name = r.String(key);
    // Compares against WallTypeName, so the spelling accepted in the file is the one that function
    // gives and no second table of names has to be kept in step. The match is exact, including
    // case.
    for (WallType t : {WallType::Normal, WallType::Color, WallType::Broken, WallType::Gate})
        if (WallTypeName(t) == name) return t;
    // No return follows, so this function depends on Fail not coming back. Other readers depend on
    // it too, using a value straight after the check that would have called Fail.
    r.Fail(key, "must be one of Normal, Color, Broken, Gate, got '" + name + "'");
}

// Reads a list of names and joins their flags into one value. ["FreezePositionY",
// "FreezeRotation"] gives the union of those two flags, an empty list gives None, and a repeated
// name changes nothing.
engine::RigidbodyConstraints ReadConstraints(ConfigReader& r, const std::string& key) {
    using C = engine::RigidbodyConstraints;
    static const std::pair<const char*, C> NAMES[] = {
        {"None", C::None},
        {"FreezePositionX", C::FreezePositionX},
        {"FreezePositionY", C::FreezePositionY},
        {"FreezePositionZ", C::FreezePositionZ},
        {"FreezeRotationX", C::FreezeRotationX},
        {"FreezeRotationY", C::FreezeRotationY},
        {"FreezeRotationZ", C::FreezeRotationZ},
        {"FreezePosition", C::FreezePosition},
        {"FreezeRotation", C::FreezeRotation},
        {"FreezeAll", C::FreezeAll},
    };
    const nlohmann::json& list = r.Value(key);
    if (!list.is_array()) r.Fail(key, "must be a list of constraint names");
    C result = C::None;
    for (size_t i = 0; i < list.size(); ++i) {
        // Builds the path with the entry's index, so the second entry is reported as
        // "constraints[1]" after its section's path. Fail takes a key, not an index, which is why
        // errors about a single entry throw ConfigError directly.
        const std::string at = r.PathOf(key) + "[" + std::to_string(i) + "]";
        bool known = false;
        // The type is tested before get<std::string>(), which throws the JSON library's own
        // exception on a number or object. Here such an entry just stays unknown and gets the
        // readable message below.
        if (list[i].is_string())
            for (auto& [name, flag] : NAMES)
                if (list[i].get<std::string>() == name) {
                    result = result | flag;
                    known = true;
                }
        if (!known)
            throw ConfigError(at + " must be a constraint name such as FreezePositionY or FreezeRotation");
    }
    return result;
}

// Reads one {S, Pitches} object. S is only stored as a name here; CheckSoundRefs looks it up
// later, when the designs have been read.
PitchedSoundRef ReadPitched(ConfigReader r) {
    PitchedSoundRef p;
    p.S = r.String("S");
    p.Pitches = r.Floats("Pitches", 1, 0.05f, 8.0f);
    r.Finish();
    return p;
}

std::vector<SoundRef> ReadSoundList(ConfigReader& r, const std::string& key) {
    const nlohmann::json& list = r.Value(key);
    // An empty list is refused along with a wrong type, so code that uses the result can rely on
    // at least one entry being present.
    if (!list.is_array() || list.empty()) r.Fail(key, "must be a list of at least one sound design name");
    std::vector<SoundRef> out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string())
            throw ConfigError(r.PathOf(key) + "[" + std::to_string(i) + "] must be a text");
        out.push_back(list[i].get<std::string>());
    }
    return out;
}

std::vector<PitchedSoundRef> ReadPitchedList(ConfigReader& r, const std::string& key) {
    const nlohmann::json& list = r.Value(key);
    if (!list.is_array() || list.empty()) r.Fail(key, "must be a list of at least one {S, Pitches}");
    std::vector<PitchedSoundRef> out;
    // Each element gets a reader of its own whose path carries the index, so a problem inside the
    // third entry is reported under "[2]" and not just under the list.
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(ReadPitched(ConfigReader(list[i], r.PathOf(key) + "[" + std::to_string(i) + "]")));
    return out;
}

EffectConfig ReadEffect(ConfigReader r) {
    EffectConfig e;
    e.count = r.Int("count", 1, 512);
    e.lifetime = r.Float("lifetime", 0.01f, 10.0f);
    e.speedMin = r.Float("speedMin", 0.0f);
    // speedMin has to be read first because it is passed as the lower bound here. With speedMin 2,
    // a speedMax of 2 gives one fixed speed and 1.5 is out of range.
    e.speedMax = r.Float("speedMax", e.speedMin);
    e.startSize = r.Float("startSize", 0.0f);
    e.endSize = r.Float("endSize", 0.0f);
    e.gravity = r.Float("gravity");
    e.drag = r.Float("drag", 0.0f, 20.0f);
    const std::string look = r.String("look");
    if (look == "dot") {
        e.look = ParticleLook::Dot;
    } else if (look == "sparkle") {
        e.look = ParticleLook::Sparkle;
    } else {
        // The look is chosen by exact text, so adding a ParticleLook means adding a branch above
        // and the new word to this message.
        r.Fail("look", "must be dot or sparkle, got '" + look + "'");
    }
    e.colors = r.Colors("colors", 1);
    r.Finish();
    return e;
}

GeneratorSettingParams ReadGenerator(ConfigReader r) {
    GeneratorSettingParams p;
    // The minimum of two colours also matters to ReadColorPatterns, which computes the palette
    // size minus 1 and so gets at least 1 from it.
    p.ColorWallColors = r.Colors("ColorWallColors", 2, MAX_PALETTE);
    p.DebugGenerator = r.Bool("DebugGenerator");
    p.FixWallSpawnType = ReadWallType(r, "FixWallSpawnType");
    p.MaxRoad = r.Int("MaxRoad", 1);
    p.LevelOfStage = r.Int("LevelOfStage", 2, 4);
    p.maxProbability = r.Float("maxProbability", 0.0f, 1.0f);
    p.isCircular = r.Bool("isCircular");
    p.PlayerInitSpeed = r.Float("PlayerInitSpeed", 0.1f);
    // Bounded below by the initial speed just read, so the two lines must keep this order.
    p.PlayerMaxSpeed = r.Float("PlayerMaxSpeed", p.PlayerInitSpeed);
    p.PlayerInitialMovingSpeedIncrement = r.Float("PlayerInitialMovingSpeedIncrement", 0.0f);
    r.Finish();
    // Runs after all fields are filled because GeneratorSettingProblem judges the struct as a
    // whole. Its text is joined to the path with a dot, so it has to begin with the name of a
    // field to read as a path. An empty text means no problem.
    if (std::string problem = GeneratorSettingProblem(p); !problem.empty())
        throw ConfigError(r.Path() + "." + problem);
    return p;
}

PlayerConfig ReadPlayer(ConfigReader r) {
    PlayerConfig p;
    p.startPosition = r.Vec3("startPosition");
    p.radius = r.Float("radius", 0.05f, 0.5f);
    p.color = r.Color("color");
    p.constraints = ReadConstraints(r, "constraints");
    p.PlayerFall = r.String("PlayerFall");
    p.EffectBall = ReadEffect(r.Object("EffectBall"));
    p.EffectStar = ReadEffect(r.Object("EffectStar"));
    // The trail is a nested object with a reader of its own, so it needs its own Finish as well as
    // the one on the player's reader.
    ConfigReader trail = r.Object("RainbowTrail");
    p.RainbowTrail.time = trail.Float("time", 0.01f, 10.0f);
    p.RainbowTrail.startWidth = trail.Float("startWidth", 0.0f);
    p.RainbowTrail.endWidth = trail.Float("endWidth", 0.0f);
    trail.Finish();
    r.Finish();
    return p;
}

GroundConfig ReadGround(ConfigReader r) {
    GroundConfig g;
    g.scale = r.Vec3("scale");
    // A revived tile rises to a Y scale of exactly 10, so a tile of any other height would come back
    // changed; the width and depth are one tile by definition of the grid.
    if (g.scale.y != 10.0f)
        r.Fail("scale", "must have a height (y) of 10, the height tiles rise back to on revive");
    // Zero is excluded and 1 is included. A width of 1 makes neighbouring tiles touch, while 0.9
    // leaves a gap of 0.1 between them.
    if (g.scale.x <= 0.0f || g.scale.x > 1.0f || g.scale.z <= 0.0f || g.scale.z > 1.0f)
        r.Fail("scale", "must have x and z in (0, 1]: tiles lie one unit apart");
    g.color = r.Color("color");
    g.edgeColor = r.Color("edgeColor");
    g.edgeWidth = r.Float("edgeWidth", 0.0f, 0.25f);
    r.Finish();
    return g;
}

// Shared check for box sizes: one axis at or below zero is enough to refuse the whole vector, so 0
// is refused just like -1.
glm::vec3 PositiveSize(ConfigReader& r, const std::string& key) {
    glm::vec3 s = r.Vec3(key);
    if (s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f) r.Fail(key, "must be above 0 on every axis");
    return s;
}

BrokenWallConfig ReadBrokenWall(ConfigReader r) {
    BrokenWallConfig b;
    b.color = r.Color("color");
    b.crackColor = r.Color("crackColor");
    b.crackTextures = r.Int("crackTextures", 1, 8);
    // The lower bound of 0 is what makes the cast to unsigned harmless; a negative seed would
    // otherwise wrap to a huge number.
    b.crackSeed = static_cast<uint32_t>(r.Int("crackSeed", 0));
    // The minimum count given here is 0 because the real minimum depends on crackTextures and is
    // checked on the next line. With crackTextures 3, three or more entries pass and two fail.
    // Entries beyond the number of stages are accepted.
    b.BrakeScales = r.Floats("BrakeScales", 0, 0.01f, 10.0f);
    if (b.BrakeScales.size() < static_cast<size_t>(b.crackTextures))
        r.Fail("BrakeScales", "needs one entry per crack stage (" + std::to_string(b.crackTextures) + ")");
    b._brakePower = r.Vec2("_brakePower");
    // Testing x against 0 and y against x also keeps y from being negative. [2, 5] and [2, 2]
    // pass, [5, 2] and [-1, 3] fail.
    if (b._brakePower.x < 0.0f || b._brakePower.y < b._brakePower.x)
        r.Fail("_brakePower", "must be [low, high] with 0 <= low <= high");
    b.CrackSound = ReadPitched(r.Object("CrackSound"));
    b.BrokenSound = r.String("BrokenSound");
    ConfigReader f = r.Object("fragments");
    b.fragments.columns = f.Int("columns", 1, 8);
    b.fragments.rows = f.Int("rows", 1, 8);
    b.fragments.mass = f.Float("mass", 0.01f);
    f.Finish();
    r.Finish();
    return b;
}

// The three sizes must be positive on every axis, while the heights and the rest position are
// offsets that may take either sign. The sounds are stored by name and resolved in CheckSoundRefs.
ColorGateConfig ReadGate(ConfigReader r) {
    ColorGateConfig g;
    g.triggerSize = PositiveSize(r, "triggerSize");
    g.panelSize = PositiveSize(r, "panelSize");
    g.panelY = r.Float("panelY");
    g.shutterSize = PositiveSize(r, "shutterSize");
    g.shutterRailY = r.Float("shutterRailY");
    g.shutterRestPosition = r.Vec3("shutterRestPosition");
    g.shutterColor = r.Color("shutterColor");
    g.PassRoad = r.String("PassRoad");
    g.BanRoad = r.String("BanRoad");
    g.BounceSound = r.String("BounceSound");
    r.Finish();
    return g;
}

DiamondConfig ReadDiamond(ConfigReader r) {
    DiamondConfig d;
    d.RotateAmount = r.Float("RotateAmount");
    d.size = PositiveSize(r, "size");
    d.triggerRadius = r.Float("triggerRadius", 0.05f, 1.0f);
    // A generated diamond is worth 1 to 3 coins and takes its look from entry value - 1.
    d.DiamondValues = r.Colors("DiamondValues", 3);
    d.GetCoin = r.String("GetCoin");
    r.Finish();
    return d;
}

// One mark for every palette colour a wall or gate can wear (indices 1 .. palette size - 1).
ColorPatternConfig ReadColorPatterns(ConfigReader r, size_t paletteColors) {
    // The names here are repeated in the error message further down, so a new pattern has to be
    // added in both places.
    static const std::pair<const char*, engine::Pattern> NAMES[] = {
        {"Stripes", engine::Pattern::Stripes},   {"Dots", engine::Pattern::Dots},
        {"Chevrons", engine::Pattern::Chevrons}, {"Checker", engine::Pattern::Checker},
        {"Rings", engine::Pattern::Rings},       {"Cross", engine::Pattern::Cross},
    };
    ColorPatternConfig c;
    c.enabled = r.Bool("enabled");
    c.alpha = r.Float("alpha", 0.0f, 1.0f);
    c.marksPerFace = r.Int("marksPerFace", 1, 4);
    // The range above allows 1 to 4, and this takes out the one value in it that is not a power of
    // two.
    if (c.marksPerFace == 3)
        r.Fail("marksPerFace", "must be 1, 2 or 4 (the pattern must tile across a face)");
    const nlohmann::json& list = r.Value("patterns");
    if (!list.is_array()) r.Fail("patterns", "must be a list of pattern names");
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = r.PathOf("patterns") + "[" + std::to_string(i) + "]";
        bool known = false;
        if (list[i].is_string())
            for (auto& [name, pattern] : NAMES)
                if (list[i].get<std::string>() == name) {
                    // Patterns are kept in file order, because the position in the list decides
                    // the palette colour: entry 0 belongs to palette index 1, entry 1 to index 2,
                    // and so on. Palette index 0 is white and has no mark.
                    c.patterns.push_back(pattern);
                    known = true;
                }
        if (!known) throw ConfigError(at + " must be one of Stripes, Dots, Chevrons, Checker, Rings, Cross");
    }
    // Adding 1 on the left avoids subtracting from an unsigned size. A palette of 5 colours needs
    // 4 patterns, so a list of 3 gives 3 + 1 < 5 and fails. A longer list is accepted, which lets
    // the palette shrink without editing the patterns.
    if (c.patterns.size() + 1 < paletteColors)
        r.Fail("patterns", "needs one pattern for each palette colour after white (" +
                               std::to_string(paletteColors - 1) + ")");
    // Compares each entry with those before it, but only for entries that belong to a palette
    // colour. With 5 colours, entries 0 to 3 must all differ, while entry 4 gives 4 + 1 < 5, which
    // is false, so it may repeat an earlier one. Since j is below i, the earlier entry is in use
    // whenever the later one is.
    for (size_t i = 0; i < c.patterns.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (c.patterns[i] == c.patterns[j] && i + 1 < paletteColors)
                r.Fail("patterns", "gives two palette colours the same pattern (entries " +
                                       std::to_string(j) + " and " + std::to_string(i) + ")");
    r.Finish();
    return c;
}

// A light's colour: [r, g, b], each 0..1.
glm::vec3 Rgb(ConfigReader& r, const std::string& key) {
    const glm::vec3 v = r.Vec3(key);
    // Both ends are allowed, so black and full white pass. Brightness above 1 has to come from
    // sunIntensity, which goes up to 2, not from the colour.
    for (int i = 0; i < 3; ++i)
        if (v[i] < 0.0f || v[i] > 1.0f) r.Fail(key, "must be [r, g, b], each 0..1");
    return v;
}

LightingConfig ReadLighting(ConfigReader r) {
    LightingConfig l;
    l.sunYaw = r.Float("sunYaw", -360.0f, 360.0f);
    l.sunPitch = r.Float("sunPitch", 1.0f, 90.0f);
    l.sunColor = Rgb(r, "sunColor");
    l.sunIntensity = r.Float("sunIntensity", 0.0f, 2.0f);
    l.ambientSky = Rgb(r, "ambientSky");
    l.ambientGround = Rgb(r, "ambientGround");
    l.fadeStartY = r.Float("fadeStartY");
    l.fadeDepth = r.Float("fadeDepth", 0.0f);
    r.Finish();
    return l;
}

CameraConfig ReadCamera(ConfigReader r) {
    CameraConfig c;
    c.restPosition = r.Vec3("restPosition");
    c.yaw = r.Float("yaw", -360.0f, 360.0f);
    c.pitch = r.Float("pitch", 1.0f, 90.0f);
    c.orthographicSize = r.Float("orthographicSize", 0.5f);
    c.nearClip = r.Float("nearClip");
    c.farClip = r.Float("farClip");
    // Equal planes are refused too, as they would leave the view no depth and a projection divides
    // by their difference. nearClip has no lower bound of its own, so it may be negative.
    if (c.farClip <= c.nearClip) r.Fail("farClip", "must be beyond nearClip");
    c.timeToMoveCamera = r.Float("timeToMoveCamera", 0.0f, 10.0f);
    c.timeToFixCamera = r.Float("timeToFixCamera", 0.0f, 10.0f);
    c.FocusSize = r.Float("FocusSize", 0.5f);
    c.Duration = r.Float("Duration", 0.0f, 10.0f);
    c.framedAspect = r.Float("framedAspect", 0.2f, 5.0f);
    r.Finish();
    return c;
}

BackdropConfig ReadBackdrop(ConfigReader r) {
    BackdropConfig b;
    b.TopColors = r.Colors("TopColors", 1);
    b.BottomColors = r.Colors("BottomColors", 1);
    // Equal lengths mean that an index valid in one list is valid in the other.
    if (b.BottomColors.size() != b.TopColors.size())
        r.Fail("BottomColors",
               "must have as many entries as TopColors (" + std::to_string(b.TopColors.size()) + ")");
    r.Finish();
    return b;
}

TestPlayerConfig ReadTestPlayer(ConfigReader r) {
    TestPlayerConfig t;
    t.yardHalfSize = r.Float("yardHalfSize", 0.5f, 20.0f);
    t.wallThickness = r.Float("wallThickness", 0.05f, 5.0f);
    // The upper bound is the full width of the yard, twice its half size, so yardHalfSize must be
    // read first. With a half size of 3 the ball may be at most 6 across.
    t.ballDiameter = r.Float("ballDiameter", 0.05f, 2.0f * t.yardHalfSize);
    t.floorColor = r.Color("floorColor");
    t.wallColor = r.Color("wallColor");
    t.ballColor = r.Color("ballColor");
    t.cameraYaw = r.Float("cameraYaw", -360.0f, 360.0f);
    t.cameraPitch = r.Float("cameraPitch", 1.0f, 90.0f);
    t.orthographicSize = r.Float("orthographicSize", 0.5f);
    r.Finish();
    return t;
}

PlayAreaConfig ReadPlayArea(ConfigReader r) {
    PlayAreaConfig p;
    p.radius = r.Float("radius", 1.0f);
    p.offset = r.Vec3("offset");
    r.Finish();
    return p;
}

// An identifier: a text without blanks at its ends; required ones may not be empty.
std::string Identifier(ConfigReader& r, const std::string& key, bool required) {
    const std::string id = r.String(key);
    if (required && id.empty()) r.Fail(key, "must not be empty: the game uses it");
    if (!id.empty() && (id.front() == ' ' || id.back() == ' '))
        r.Fail(key, "must not begin or end with a blank, got '" + id + "'");
    return id;
}

// The last argument tells which identifiers must be filled in: the Android app, banner and
// interstitial ones, both live and test. The iOS and reward video entries may be an empty text,
// but if filled they still must not have blanks at their ends.
AdmobKeys ReadAdmobKeys(ConfigReader r) {
    AdmobKeys k;
    k.AndroidAppId = Identifier(r, "AndroidAppId", true);
    k.IOSAppId = Identifier(r, "IOSAppId", false);
    k.AndroidBannerId = Identifier(r, "AndroidBannerId", true);
    k.AndroidInterstitialId = Identifier(r, "AndroidInterstitialId", true);
    k.AndroidRewardVideoId = Identifier(r, "AndroidRewardVideoId", false);
    k.IOSBannerID = Identifier(r, "IOSBannerID", false);
    k.IOSInterstitialId = Identifier(r, "IOSInterstitialId", false);
    k.IOSRewardVideoId = Identifier(r, "IOSRewardVideoId", false);
    k.AndroidTestAppId = Identifier(r, "AndroidTestAppId", true);
    k.AndroidTestBannerId = Identifier(r, "AndroidTestBannerId", true);
    k.AndroidTestInterstitialId = Identifier(r, "AndroidTestInterstitialId", true);
    k.AndroidTestRewardVideoId = Identifier(r, "AndroidTestRewardVideoId", false);
    k.iOSTestAppId = Identifier(r, "iOSTestAppId", false);
    k.iOSTestBannerId = Identifier(r, "iOSTestBannerId", false);
    k.iOSTestInterstitialId = Identifier(r, "iOSTestInterstitialId", false);
    k.iOSTestRewardVideoId = Identifier(r, "iOSTestRewardVideoId", false);
    const std::string position = r.String("BannerPosition");
    const auto parsed = engine::ads::AdPositionFromName(position);
    if (!parsed) r.Fail("BannerPosition", "must be Top or Bottom, got '" + position + "'");
    // The optional is dereferenced only after the check above, which does not return when the name
    // is unknown.
    k.BannerPosition = *parsed;
    r.Finish();
    return k;
}

AdmobUtilConfig ReadAdmobUtil(ConfigReader r) {
    AdmobUtilConfig a;
    a.UseTestDevice = r.Bool("UseTestDevice");
    a.UseTestAd = r.Bool("UseTestAd");
    // Whether this may be empty depends on the flag read two lines earlier: with UseTestDevice
    // true an identifier is required, with false an empty text will do.
    a.TestDeviceAndroid = Identifier(r, "TestDeviceAndroid", a.UseTestDevice);
    a.Keys = ReadAdmobKeys(r.Object("Keys"));
    r.Finish();
    return a;
}

engine::ads::HouseAdSettings ReadHouseAds(ConfigReader r) {
    engine::ads::HouseAdSettings h;
    h.loadDelaySeconds = r.Float("loadDelaySeconds", 0.0f, 60.0f);
    h.failureRate = r.Float("failureRate", 0.0f, 1.0f);
    h.closeButtonDelaySeconds = r.Float("closeButtonDelaySeconds", 0.0f, 30.0f);
    // Below this a strip holds no readable line; above it the strip crowds the game's screens.
    h.bannerHeight = r.Float("bannerHeight", 90.0f, 240.0f);
    const nlohmann::json& units = r.Value("testUnitIds");
    if (!units.is_array()) r.Fail("testUnitIds", "must be a list of ad unit identifiers");
    for (size_t i = 0; i < units.size(); ++i) {
        // The order of the two tests matters, as get<std::string>() throws a JSON library
        // exception on anything but a string. An empty list gets through here, but CheckAdUnits
        // then fails, because the required test units cannot be found in it.
        if (!units[i].is_string() || units[i].get<std::string>().empty())
            throw ConfigError(r.PathOf("testUnitIds") + "[" + std::to_string(i) +
                              "] must be a text, not empty");
        h.testUnitIds.push_back(units[i].get<std::string>());
    }
    h.deviceId = Identifier(r, "deviceId", true);
    h.title = r.String("title");
    h.tagline = r.String("tagline");
    h.callToAction = r.String("callToAction");
    h.backgroundColor = r.Color("backgroundColor");
    h.veilColor = r.Color("veilColor");
    h.accentColor = r.Color("accentColor");
    h.textColor = r.Color("textColor");
    h.badgeColor = r.Color("badgeColor");
    r.Finish();
    return h;
}

// The house ads mark an ad "Test Ad" by its unit: the test units must be theirs and the live ones not,
// or test ads would pass for real ones (or the other way round).
void CheckAdUnits(const SceneConfig& c) {
    // Covers just the Android banner and interstitial units, the ad units that ReadAdmobKeys
    // insists on. The comparison is exact, and it needs both AdmobUtil and HouseAds to have been
    // read.
    const auto& units = c.HouseAds.testUnitIds;
    auto listed = [&](const std::string& id) {
        return std::find(units.begin(), units.end(), id) != units.end();
    };
    const AdmobKeys& k = c.AdmobUtil.Keys;
    // The pairs hold pointers so that the identifiers are not copied into the temporary list; they
    // point into c, which outlives the loop.
    for (const auto& [id, name] : {std::pair{&k.AndroidTestBannerId, "AndroidTestBannerId"},
                                   std::pair{&k.AndroidTestInterstitialId, "AndroidTestInterstitialId"}})
        if (!listed(*id))
            throw ConfigError(
                std::string("AdmobUtil.Keys.") + name + " '" + *id +
                "' is not one of HouseAds.testUnitIds: its ads would not be marked as test ads");
    for (const auto& [id, name] : {std::pair{&k.AndroidBannerId, "AndroidBannerId"},
                                   std::pair{&k.AndroidInterstitialId, "AndroidInterstitialId"}})
        if (listed(*id))
            throw ConfigError(std::string("AdmobUtil.Keys.") + name + " '" + *id +
                              "' is listed in HouseAds.testUnitIds: a live unit would show test ads");
}

// 127.a.b.c written as an address, not a name that merely starts that way.
bool IsLoopbackV4(const std::string& host) {
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

// A service's base URL: empty, or http(s):// with a host and nothing after the path. Tokens travel
// in its queries, so plain http is taken only on this machine's loopback.
void CheckServiceUrl(ConfigReader& r, const std::string& key, const std::string& url) {
    // An empty address is a valid setting, so it skips all the checks below, including the one for
    // the scheme.
    if (url.empty()) return;
    // Lets through only 0x21 to 0x7E, which leaves out the space, control characters, DEL and
    // every byte of a non-ASCII character.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F) r.Fail(key, "must be a URL without spaces or control characters");
    if (url.find_first_of("?#") != std::string::npos)
        r.Fail(key, "must be a base URL, without a query or fragment");
    const bool https = url.rfind("https://", 0) == 0;
    const bool http = url.rfind("http://", 0) == 0;
    if (!https && !http) r.Fail(key, "must start with https:// (or http:// on this machine's loopback)");
    const std::string rest = url.substr(https ? 8 : 7);
    const std::string host = rest.substr(0, rest.find_first_of(":/"));
    if (host.empty() && rest.rfind("[", 0) != 0) r.Fail(key, "must name a host");
    if (http) {
        // A bracketed IPv6 host contains colons, so the cut above leaves only "[" of it. That is
        // why [::1] is looked for in rest and not in host.
        const bool loopback = host == "localhost" || IsLoopbackV4(host) || rest.rfind("[::1]", 0) == 0;
        if (!loopback)
            r.Fail(key,
                   "must use https:// for a host other than this machine (tokens travel in its requests)");
    }
}

RankingControllerConfig ReadRanking(ConfigReader r) {
    RankingControllerConfig c;
    c.databaseUrl = r.String("databaseUrl");
    CheckServiceUrl(r, "databaseUrl", c.databaseUrl);
    c.authUrl = r.String("authUrl");
    CheckServiceUrl(r, "authUrl", c.authUrl);
    // Three combinations pass: both empty, only databaseUrl, or both filled. An authUrl alone is
    // refused. The check has to wait until both values are read.
    if (!c.authUrl.empty() && c.databaseUrl.empty())
        r.Fail("authUrl", "needs a databaseUrl: the game's own local service signs players in itself");
    c.apiKey = r.String("apiKey");
    // An empty key passes this check and the loop below, so the key is optional.
    if (c.apiKey.size() > 256) r.Fail("apiKey", "must be at most 256 characters");
    for (unsigned char ch : c.apiKey)
        if (ch <= 0x20 || ch >= 0x7F) r.Fail("apiKey", "must be printable ASCII without spaces");
    // The service keeps names of up to 32 characters.
    c.nameMaxLength = r.Int("nameMaxLength", 1, 32);
    c.requestTimeoutMs = r.Int("requestTimeoutMs", 1000, 120000);
    c.connectTimeoutMs = r.Int("connectTimeoutMs", 500, 60000);
    // The service sends a keep-alive at least every 30 s: a shorter limit would drop healthy lists.
    c.streamIdleTimeoutMs = r.Int("streamIdleTimeoutMs", 31000, 600000);
    c.reconnectFirstMs = r.Int("reconnectFirstMs", 50, 60000);
    // The first delay is the lower bound for the longest one: with reconnectFirstMs 500, a
    // reconnectMaxMs of 500 is the smallest accepted value.
    c.reconnectMaxMs = r.Int("reconnectMaxMs", c.reconnectFirstMs, 600000);
    r.Finish();
    return c;
}

// Takes the raw JSON beside the reader because the keys are names chosen by the scene's author:
// the loop gets them from json and then asks the reader for each one. All keys are visited this
// way, whereas the other readers ask for a fixed set.
std::map<std::string, engine::SynthPatch> ReadDesigns(ConfigReader r, const nlohmann::json& json) {
    std::map<std::string, engine::SynthPatch> designs;
    for (auto it = json.begin(); it != json.end(); ++it) {
        engine::SynthPatch patch;
        // A design is named by its key; the clip it renders into takes that name unless it says otherwise.
        nlohmann::json design = r.Value(it.key());
        // Works on a copy, since the document itself is const. A design under the key "coin"
        // without a name gets the name "coin". A value that is not an object is passed on
        // unchanged, as contains and the assignment only make sense for objects.
        if (design.is_object() && !design.contains("name")) design["name"] = it.key();
        std::string problem = engine::ReadSynthPatch(design, patch);
        if (!problem.empty()) r.Fail(it.key(), "is not a sound design: " + problem);
        designs.emplace(it.key(), std::move(patch));
    }
    if (designs.empty()) throw ConfigError(r.Path() + " needs at least one sound design");
    return designs;
}

// Every cue must name a design the file has.
void CheckSoundRefs(const SceneConfig& c) {
    // Takes the path as text because by now the readers are gone and only the filled structs
    // remain. A field that holds a sound name needs its own line below; without one, a misspelt
    // name would go unnoticed while loading.
    auto check = [&](const SoundRef& ref, const std::string& path) {
        if (!c.soundDesigns.count(ref)) throw ConfigError(path + " names no sound design '" + ref + "'");
    };
    auto checkList = [&](const std::vector<SoundRef>& refs, const std::string& path) {
        for (size_t i = 0; i < refs.size(); ++i) check(refs[i], path + "[" + std::to_string(i) + "]");
    };
    auto checkPitchedList = [&](const std::vector<PitchedSoundRef>& refs, const std::string& path) {
        for (size_t i = 0; i < refs.size(); ++i) check(refs[i].S, path + "[" + std::to_string(i) + "].S");
    };
    check(c.Player.PlayerFall, "Player.PlayerFall");
    check(c.ColorWall.ChangeColorSound, "ColorWall.ChangeColorSound");
    check(c.BrokenWall.CrackSound.S, "BrokenWall.CrackSound.S");
    check(c.BrokenWall.BrokenSound, "BrokenWall.BrokenSound");
    check(c.ColorGate.PassRoad, "ColorGate.PassRoad");
    check(c.ColorGate.BanRoad, "ColorGate.BanRoad");
    check(c.ColorGate.BounceSound, "ColorGate.BounceSound");
    check(c.Diamond.GetCoin, "Diamond.GetCoin");
    check(c.SoundManager.randomGround, "SoundManager.randomGround");
    check(c.SoundManager.gameOver, "SoundManager.gameOver");
    check(c.BackgroundMusic.music, "BackgroundMusic.music");
    check(c.UIController.UI, "UIController.UI");
    check(c.UIController.Revive, "UIController.Revive");
    checkList(c.SoundComponent.TouchPlayer, "SoundComponent.TouchPlayer");
    check(c.SoundComponent.PassRoad.S, "SoundComponent.PassRoad.S");
    checkPitchedList(c.SoundComponent.Combo, "SoundComponent.Combo");
}

// Fills a local SceneConfig section by section and returns it only if nothing threw. The order
// matters in two places: ColorPatterns needs the palette size from GeneratorSettings, and the two
// checks at the end need all sections. The inner blocks keep each small reader's name local to its
// section.
SceneConfig Read(const nlohmann::json& json) {
    ConfigReader top(json, "");
    SceneConfig c;
    c.GeneratorSettings = ReadGenerator(top.Object("GeneratorSettingParams"));
    {
        ConfigReader coins = top.Object("CoinManager");
        c.INITIAL_COINS = coins.Int("INITIAL_COINS", 0);
        coins.Finish();
    }
    c.Player = ReadPlayer(top.Object("Player"));
    c.Ground = ReadGround(top.Object("Ground"));
    {
        ConfigReader wall = top.Object("BaseWall");
        c.BaseWall.size = PositiveSize(wall, "size");
        c.BaseWall.color = wall.Color("color");
        wall.Finish();
    }
    {
        ConfigReader wall = top.Object("ColorWall");
        c.ColorWall.ChangeColorSound = wall.String("ChangeColorSound");
        wall.Finish();
    }
    c.BrokenWall = ReadBrokenWall(top.Object("BrokenWall"));
    c.ColorGate = ReadGate(top.Object("ColorGate"));
    c.Diamond = ReadDiamond(top.Object("Diamond"));
    c.ColorPatterns =
        ReadColorPatterns(top.Object("ColorPatterns"), c.GeneratorSettings.ColorWallColors.size());
    c.Camera = ReadCamera(top.Object("Camera"));
    c.Lighting = ReadLighting(top.Object("Lighting"));
    c.GradientBackground = ReadBackdrop(top.Object("GradientBackground"));
    c.PlayArea = ReadPlayArea(top.Object("PlayArea"));
    {
        ConfigReader sm = top.Object("SoundManager");
        c.SoundManager.maxSimultaneousSounds = sm.Int("maxSimultaneousSounds", 1, 32);
        c.SoundManager.randomGround = sm.String("randomGround");
        c.SoundManager.gameOver = sm.String("gameOver");
        sm.Finish();
    }
    {
        ConfigReader sc = top.Object("SoundComponent");
        c.SoundComponent.TouchPlayer = ReadSoundList(sc, "TouchPlayer");
        c.SoundComponent.PassRoad = ReadPitched(sc.Object("PassRoad"));
        c.SoundComponent.Combo = ReadPitchedList(sc, "Combo");
        sc.Finish();
    }
    {
        ConfigReader music = top.Object("BackgroundMusic");
        c.BackgroundMusic.music = music.String("music");
        c.BackgroundMusic.volume = music.Float("volume", 0.0f, 1.0f);
        music.Finish();
    }
    {
        ConfigReader ui = top.Object("UIController");
        c.UIController.UI = ui.String("UI");
        c.UIController.Revive = ui.String("Revive");
        ui.Finish();
    }
    c.RankingController = ReadRanking(top.Object("RankingController"));
    c.TestPlayer = ReadTestPlayer(top.Object("TestPlayer"));
    c.AdmobUtil = ReadAdmobUtil(top.Object("AdmobUtil"));
    c.HouseAds = ReadHouseAds(top.Object("HouseAds"));
    // The same entry is passed twice, once as a reader for paths and errors and once as plain JSON
    // to iterate over.
    c.soundDesigns = ReadDesigns(top.Object("sounds"), top.Value("sounds"));
    top.Finish();
    // Comes after the sounds are read; earlier, soundDesigns would be empty and every cue would
    // fail.
    CheckSoundRefs(c);
    CheckAdUnits(c);
    return c;
}

}  // namespace

// Returns an empty text on success and the problem otherwise. Only ConfigError becomes a message;
// other exceptions pass through to the caller.
std::string ReadSceneConfig(const nlohmann::json& json, SceneConfig& config) {
    try {
        // The assignment happens only after Read has returned, so a ConfigError leaves the
        // caller's config as it was.
        config = Read(json);
    } catch (const ConfigError& e) {
        return e.what();
    }
    return {};
}

// Has the same result convention as ReadSceneConfig: empty text for success, and config left
// unchanged when the file cannot be opened, parsed or accepted.
std::string LoadSceneConfig(const std::filesystem::path& file, SceneConfig& config) {
    std::ifstream in(file);
    if (!in) return "cannot open the scene file " + file.string();
    nlohmann::json json =
        nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    // With exceptions turned off, the parser reports a syntax error by returning a discarded
    // value, so this test must come before the value is used. Comments in the file are skipped and
    // do not count as errors.
    if (json.is_discarded()) return "the scene file " + file.string() + " is not valid JSON";
    std::string problem = ReadSceneConfig(json, config);
    if (!problem.empty()) return file.filename().string() + ": " + problem;
    return {};
}

// Tries the RICOCHET_ASSETS directory, then assets folders from the working directory upwards,
// then the directory compiled in, if there is one. The first scene.json that exists wins; its
// content is not looked at.
std::filesystem::path DefaultSceneFile() {
    namespace fs = std::filesystem;
    // Passing an error code selects the filesystem overloads that do not throw on file system
    // errors, so a directory that cannot be examined counts as having no file and the search goes
    // on.
    std::error_code ec;
    // An unset and an empty variable are treated alike. If it is set but holds no scene.json, the
    // search falls through to the other places without a message.
    if (const char* dir = std::getenv("RICOCHET_ASSETS"); dir && *dir) {
        fs::path p = fs::path(dir) / "scene.json";
        if (fs::exists(p, ec)) return p;
    }
    fs::path here = fs::current_path(ec);
    // Looks in up to four directories: the current one and three above it. Started in
    // /game/build/bin, it tries that, /game/build, /game and /. The root is its own parent, so
    // reaching it early only repeats the same lookup until the count runs out.
    for (int up = 0; up <= 3 && !here.empty(); ++up) {
        fs::path p = here / "assets" / "scene.json";
        if (fs::exists(p, ec)) return p;
        here = here.parent_path();
    }
#ifdef RICOCHET_SOURCE_ASSETS
    fs::path p = fs::path(RICOCHET_SOURCE_ASSETS) / "scene.json";
    if (fs::exists(p, ec)) return p;
#endif
    // An empty path means nothing was found. Callers can test for it; passed on to
    // LoadSceneConfig, it ends in the "cannot open" message.
    return {};
}

}  // namespace game
