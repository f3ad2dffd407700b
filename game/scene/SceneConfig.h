#pragma once
// Every designer-set value of the one scene, grouped by the component that holds it, as
// assets/scene.json writes them (ReadSceneConfig fills and checks this). The defaults here are only
// what a default-constructed value needs to be harmless: the scene file must give every value, so
// nothing the designer tunes hides in code.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ads/HouseAdSettings.h"
#include "engine/audio/SynthPatch.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/render/ProceduralTextures.h"
#include "game/ads/AdmobKeys.h"
#include "game/core/GeneratorSettingParams.h"

namespace game {

// A `Sound` as the scene file names it: the name of one of its sound designs.
using SoundRef = std::string;

// A `SoundPitch`: one design and the pitches it rotates through.
struct PitchedSoundRef {
    SoundRef S;
    std::vector<float> Pitches;
};

// A burst of particles (engine ParticleSystem settings the designer tunes).
// The look of one particle: the renderer's soft dot, or the scene's four-pointed sparkle.
enum class ParticleLook { Dot, Sparkle };

struct EffectConfig {
    int count = 0;          // particles per burst
    float lifetime = 0.0f;  // seconds
    float speedMin = 0.0f;  // units per second
    float speedMax = 0.0f;
    float startSize = 0.0f;  // world units
    float endSize = 0.0f;    // at the end of a particle's life
    float gravity = 0.0f;    // multiplier of 9.81 units/s^2 downwards
    float drag = 0.0f;       // per second: the burst slows as it spreads
    ParticleLook look = ParticleLook::Dot;
    std::vector<glm::vec4> colors;
};

struct TrailConfig {
    float time = 0.0f;        // seconds a point of the ribbon lives
    float startWidth = 0.0f;  // world units at the ball
    float endWidth = 0.0f;
};

struct PlayerConfig {
    glm::vec3 startPosition{0.0f};  // where the ball rests before every run (its reset position)
    float radius = 0.0f;            // of the ball's trigger volume and its look
    glm::vec4 color{1.0f};          // the ball material's "_BaseColor" before the first reset
    engine::RigidbodyConstraints constraints = engine::RigidbodyConstraints::None;  // while on the road
    SoundRef PlayerFall;
    EffectConfig EffectBall;  // where a diamond is touched
    EffectConfig EffectStar;  // at every arrival
    TrailConfig RainbowTrail;
};

struct GroundConfig {
    glm::vec3 scale{1.0f};  // the tile's size (a unit cube scaled); y must be 10, the revive height
    glm::vec4 color{1.0f};
    // A seam drawn round every face of a tile, so the road reads as a row of pillars rather than
    // one slab: its colour (alpha = how strongly it shows) and width as a share of the face, 0 = none.
    glm::vec4 edgeColor{0.0f};
    float edgeWidth = 0.0f;
};

struct BaseWallConfig {
    glm::vec3 size{1.0f};  // across the road (x), height (y), along the road (z)
    glm::vec4 color{1.0f};
};

struct ColorWallConfig {
    SoundRef ChangeColorSound;
};

struct FragmentConfig {
    int columns = 0;  // fragments across the wall
    int rows = 0;     // fragments up the wall
    float mass = 0.0f;
};

struct BrokenWallConfig {
    glm::vec4 color{1.0f};
    glm::vec4 crackColor{1.0f};
    int crackTextures = 0;           // the number of crack stages, i.e. the most cracks a wall takes
    uint32_t crackSeed = 0;          // which cracks are drawn
    std::vector<float> BrakeScales;  // one per crack stage
    glm::vec2 _brakePower{0.0f};     // burst power: x low, y high
    PitchedSoundRef CrackSound;
    SoundRef BrokenSound;
    FragmentConfig fragments;
};

struct ColorGateConfig {
    glm::vec3 triggerSize{1.0f};  // the volume that meets the ball
    glm::vec3 panelSize{1.0f};    // the coloured body (`Gate`)
    float panelY = 0.0f;          // its local height
    glm::vec3 shutterSize{1.0f};
    float shutterRailY = 0.0f;            // height of the shutter's parent; the shutter drops to local y -1
    glm::vec3 shutterRestPosition{0.0f};  // the open shutter, local to its rail
    glm::vec4 shutterColor{1.0f};
    SoundRef PassRoad;
    SoundRef BanRoad;
    SoundRef BounceSound;
};

struct DiamondConfig {
    float RotateAmount = 0.0f;  // degrees per second
    glm::vec3 size{1.0f};
    float triggerRadius = 0.0f;
    std::vector<glm::vec4> DiamondValues;  // look of a diamond worth k: entry k - 1
    SoundRef GetCoin;
};

// A mark per palette colour on colour walls and gates, for players who do not tell the colours
// apart: entry i - 1 is the mark of palette index i, drawn over the body's colour ("_MainTex").
struct ColorPatternConfig {
    bool enabled = false;
    std::vector<engine::Pattern> patterns;
    float alpha = 0.0f;    // how strongly a mark shows over its colour, 0..1
    int marksPerFace = 0;  // pattern repeats across one face of a wall: 1, 2 or 4
};

// The sun and the ambient light, and how the tall pillars melt into the backdrop below the road.
struct LightingConfig {
    float sunYaw = 0.0f;    // degrees about the vertical the light travels towards
    float sunPitch = 0.0f;  // degrees below the horizon it comes down at
    glm::vec3 sunColor{1.0f};
    float sunIntensity = 0.0f;      // on top of the ambient light
    glm::vec3 ambientSky{0.0f};     // faces pointing up
    glm::vec3 ambientGround{0.0f};  // faces pointing down
    float fadeStartY = 0.0f;        // lit surfaces below this height fade into the backdrop...
    float fadeDepth = 0.0f;         // ...over this many units; 0 = no fade
};

struct CameraConfig {
    glm::vec3 restPosition{0.0f};   // where every run starts; its y is the camera's fixed height
    float yaw = 0.0f;               // degrees about the vertical
    float pitch = 0.0f;             // degrees looking down
    float orthographicSize = 0.0f;  // half the visible height at rest, world units
    float nearClip = 0.0f;          // may be negative: the view box reaches behind the camera
    float farClip = 0.0f;
    float timeToMoveCamera = 0.0f;
    float timeToFixCamera = 0.0f;
    float FocusSize = 0.0f;  // orthographic size at the peak of a combo's zoom pulse
    float Duration = 0.0f;   // seconds of half a pulse
    // The screen shape (width / height) the two sizes above are framed for. A narrower screen
    // would see less of the road's zigzag across it; FitToScreen widens the view to make up.
    float framedAspect = 0.0f;
};

// size (orthographicSize or FocusSize) for a screen of the given aspect (width / height): the same
// at framedAspect or wider, and larger on a narrower screen, so that it shows the same width of
// road (the ball reaches the sides first). Call when the screen's shape is known or changes.
inline float FitToScreen(float size, const CameraConfig& camera, float aspect) {
    if (aspect <= 0.0f || aspect >= camera.framedAspect) return size;
    return size * camera.framedAspect / aspect;
}

struct BackdropConfig {
    std::vector<glm::vec4> TopColors;
    std::vector<glm::vec4> BottomColors;
};

// The "OutOfArea" volume riding with the camera: stage objects that stop touching it go home.
// A sphere: the road lies across its middle, so it reaches `radius` around the camera for the tiles
// and a little less for what stands on them; and a sphere meets a box far more cheaply than a box does.
struct PlayAreaConfig {
    float radius = 0.0f;
    glm::vec3 offset{0.0f};  // of its centre from the camera's position, world axes
};

struct SoundManagerConfig {
    int maxSimultaneousSounds = 0;
    SoundRef randomGround;
    SoundRef gameOver;
};

// The looping background track and its level under the cues (which play at 1).
struct BackgroundMusicConfig {
    SoundRef music;
    float volume = 0.0f;
};

struct SoundComponentConfig {
    std::vector<SoundRef> TouchPlayer;
    PitchedSoundRef PassRoad;
    std::vector<PitchedSoundRef> Combo;
};

// The screens' two sounds.
struct UIControllerConfig {
    SoundRef UI;      // every button click and the start touch
    SoundRef Revive;  // both kinds of revive
};

// The ranking board: where the ranking service is, how patient its client is, and the name field.
struct RankingControllerConfig {
    // The database's base URL; empty: the game runs its own service on this machine (a local
    // leaderboard) and its executable fills this in before the scene is built.
    std::string databaseUrl;
    std::string authUrl;  // the sign-in service; empty: the database's own service signs players in
    std::string apiKey;
    int nameMaxLength = 0;  // characters the name field takes
    int requestTimeoutMs = 0;
    int connectTimeoutMs = 0;
    int streamIdleTimeoutMs = 0;  // a live list silent this long is taken for dead and reopened
    int reconnectFirstMs = 0;     // the first wait before a live list reconnects, doubling...
    int reconnectMaxMs = 0;       // ...up to this
};

// The stand-alone test ball's yard (ricochet --scene test-player): a floor fenced by four walls,
// seen from above at an angle like the road.
struct TestPlayerConfig {
    float yardHalfSize = 0.0f;  // units from the centre to the walls' inner faces
    float wallThickness = 0.0f;
    float ballDiameter = 0.0f;
    glm::vec4 floorColor{1.0f};
    glm::vec4 wallColor{1.0f};
    glm::vec4 ballColor{1.0f};
    float cameraYaw = 0.0f;    // degrees about the vertical axis
    float cameraPitch = 0.0f;  // degrees down from the horizon
    float orthographicSize = 0.0f;
};

// The ad manager's settings: which identifiers it uses and whether its requests name a test device.
struct AdmobUtilConfig {
    bool UseTestDevice = false;
    bool UseTestAd = false;
    std::string TestDeviceAndroid;
    AdmobKeys Keys;
};

struct SceneConfig {
    GeneratorSettingParams GeneratorSettings;
    int INITIAL_COINS = 0;
    PlayerConfig Player;
    GroundConfig Ground;
    BaseWallConfig BaseWall;
    ColorWallConfig ColorWall;
    BrokenWallConfig BrokenWall;
    ColorGateConfig ColorGate;
    DiamondConfig Diamond;
    ColorPatternConfig ColorPatterns;
    CameraConfig Camera;
    LightingConfig Lighting;
    BackdropConfig GradientBackground;
    PlayAreaConfig PlayArea;
    SoundManagerConfig SoundManager;
    SoundComponentConfig SoundComponent;
    BackgroundMusicConfig BackgroundMusic;
    UIControllerConfig UIController;
    RankingControllerConfig RankingController;
    TestPlayerConfig TestPlayer;
    AdmobUtilConfig AdmobUtil;
    engine::ads::HouseAdSettings HouseAds;  // the house-ad SDK of the desktop and browser builds
    std::map<std::string, engine::SynthPatch> soundDesigns;  // by the name cues refer to
};

}  // namespace game
