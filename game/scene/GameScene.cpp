/*
 * Builds the playable scene in code from a SceneConfig and returns a GameScene that holds pointers
 * to the parts made. Build first checks its preconditions, then runs a Builder through its steps;
 * each makes objects, copies config values onto their components and stores pointers in the shared
 * GameScene for later steps and the accessors. The steps therefore depend on their order: clips
 * and materials come before whatever uses them, and wiring comes last because it searches the
 * scene for finished components. Only a fully resolved wiring yields a result. Afterwards the
 * remaining methods reframe the camera and switch the developer overlays.
 */
#include "game/scene/GameScene.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Wiring.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobUtil.h"
#include "game/camera/CameraController.h"
#include "game/camera/GradientBackground.h"
#include "game/camera/OrthoCameraFocus.h"
#include "game/core/KVTags.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/ranking/RankingController.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/KVStableSetting.h"
#include "game/run/ScoreManager.h"
#include "game/run/SkinManager.h"
#include "game/scene/SceneMaterials.h"
#include "game/scene/SceneSounds.h"
#include "game/scene/StageTemplates.h"
#include "game/sound/BackgroundMusic.h"
#include "game/sound/SoundComponent.h"
#include "game/sound/SoundManager.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/Diamond.h"
#include "game/stage_objects/EffectPoolMono.h"
#include "game/stage_objects/Ground.h"
#include "game/ui/Debug.h"
#include "game/ui/OvoFPSCounter.h"
#include "game/ui/UIController.h"
// The spawner's pools need their element types complete.
#include "game/spawning/CoinPool.h"
#include "game/spawning/GatePool.h"
#include "game/spawning/GroundPool.h"
#include "game/spawning/StageSpawner.h"
#include "game/spawning/WallPool.h"

namespace game {

namespace {

// Diamond bursts playing at once at the most: one lasts under a second, and even at top speed the
// ball touches a diamond every few tenths of one.
constexpr int EFFECT_BALL_COPIES = 6;
constexpr int DEBUG_SORT_ORDER = 900;     // over every screen, under the frame counter
constexpr float DEBUG_FONT_SIZE = 40.0f;  // canvas units
constexpr float DEBUG_LINE = 52.0f;
// Three rows of 52 plus 24 to spare make the panel 180 high. DebugLabel starts its first row 12
// down, so 12 are also left under the third.
const glm::vec2 DEBUG_PANEL_SIZE{560.0f, 3.0f * DEBUG_LINE + 24.0f};
const glm::vec4 DEBUG_PANEL_COLOR{0.0f, 0.0f, 0.0f, 0.5f};

}  // namespace

// Makes the objects in the order their creation steps must run: the runtime settings first, the
// run's hub and the components it reads next, the spawner (whose creation builds the pools), then
// the ball, the camera and the backdrop, and last the screens, whose controller reads the wallets
// and the sound manager from its first frame on.
struct GameScene::Builder {
    // The Builder owns nothing and lives only inside Build. Its config is the GameScene's own
    // copy, not the caller's.
    GameScene& game;
    engine::Scene& scene;
    const SceneConfig& config;
    engine::RenderResources& resources;
    const SceneMaterials& materials;

    // The order of these calls becomes the order in which the creation steps run at BeginPlay, so
    // moving a call also moves that object's startup.
    engine::SceneObject& Object(const char* name, engine::Transform* parent = nullptr) {
        return scene.CreateObject(name, parent);
    }

    void Settings() {
        Object("KVStableSetting").AddComponent<KVStableSetting>();
        Object("SkinManager").AddComponent<SkinManager>();
        engine::SceneObject& ads = Object("AdmobUtil");
        ads.KeepAcrossLoads();
        AdmobUtil& admob = ads.AddComponent<AdmobUtil>();
        admob.UseTestDevice = config.AdmobUtil.UseTestDevice;
        admob.UseTestAd = config.AdmobUtil.UseTestAd;
        admob.TestDeviceAndroid = config.AdmobUtil.TestDeviceAndroid;
        admob.Keys = config.AdmobUtil.Keys;
    }

    void RunHub() {
        engine::SceneObject& manager = Object("GameManager");
        // Both components share the one object, and the pointers kept here are borrowed: the scene
        // owns what they point at.
        game._flags = &manager.AddComponent<GameFlagManager>();
        game._surrogate = &manager.AddComponent<KVSurrogate>();
        engine::Transform& road = Object("Road").GetTransform();
        // Every pooled stage object may stand on the road at once: its list of children never grows in play.
        road.ReserveChildren(GroundPool::INITIAL_POOL_SIZE + 3 * WallPool::INITIAL_POOL_SIZE +
                             CoinPool::INITIAL_POOL_SIZE + GatePool::INITIAL_POOL_SIZE);
        // Stage objects are parented to the road through this pointer, which is why its child list
        // was given room above.
        game._surrogate->_spawnParent = &road;
        game._score = &Object("ScoreManager").AddComponent<ScoreManager>();
        game._coins = &Object("CoinManager").AddComponent<CoinManager>();
        game._coins->INITIAL_COINS = config.INITIAL_COINS;
        // Only the component is made here. Ranking() fills in its widgets, addresses and timeouts
        // later, through this pointer.
        game._ranking = &Object("RankingController").AddComponent<RankingController>();
    }

    void Sounds() {
        // Fills the clip library before any MakeSound call looks up a design by name. The stage
        // templates, the ball and the screens draw on the same library, so this whole step has to
        // precede theirs.
        RenderSoundDesigns(config, game._clips);
        engine::SceneObject& manager = Object("SoundManager");
        manager.AddComponent<engine::AudioSource>();
        SoundManager& sound = manager.AddComponent<SoundManager>();
        sound.maxSimultaneousSounds = config.SoundManager.maxSimultaneousSounds;
        sound.randomGround =
            MakeSound(game._clips, config.SoundManager.randomGround, "SoundManager.randomGround");
        sound.gameOver = MakeSound(game._clips, config.SoundManager.gameOver, "SoundManager.gameOver");
        game._soundManager = &sound;
        // The track has a source of its own: the cues retune theirs before every play.
        engine::SceneObject& musicObject = Object("Music", &manager.GetTransform());
        sound.musicSource = &musicObject.AddComponent<engine::AudioSource>();
        BackgroundMusic& music = musicObject.AddComponent<BackgroundMusic>();
        music.music = MakeSound(game._clips, config.BackgroundMusic.music, "BackgroundMusic.music");
        music.volume = config.BackgroundMusic.volume;

        SoundComponent& cues = Object("SoundComponent").AddComponent<SoundComponent>();
        const SoundComponentConfig& c = config.SoundComponent;
        // The three cues have three shapes in the config: a plain list of designs, one design with
        // a list of pitches, and a list of designs that each bring their own pitches. Each needs
        // the matching helper.
        cues.TouchPlayer = MakeSoundSeq(game._clips, c.TouchPlayer, "SoundComponent.TouchPlayer");
        cues.PassRoad = MakeSoundPitch(game._clips, c.PassRoad, "SoundComponent.PassRoad");
        cues.Combo = MakeSoundSeqPitch(game._clips, c.Combo, "SoundComponent.Combo");
        game._cues = &cues;
    }

    void Spawner() {
        TemplateSources sources{config, materials, resources, game._clips};
        // The templates are kept in GameScene members because the spawner receives their addresses
        // and its pools go on copying from them. The addresses stay good after Build returns,
        // since the GameScene sits on the heap and only its unique_ptr moves.
        game._groundTemplate = MakeGroundTemplate(sources);
        game._wallTemplate = MakeWallTemplate(sources);
        game._colorWallTemplate = MakeColorWallTemplate(sources);
        game._brokenWallTemplate = MakeBrokenWallTemplate(sources);
        game._gateTemplate = MakeGateTemplate(sources);
        game._diamondTemplate = MakeDiamondTemplate(sources);

        // At the origin, unturned: pooled copies are made under it and keep their world pose there.
        StageSpawner& spawner = Object("StageSpawner").AddComponent<StageSpawner>();
        // These must be set before play begins, because the spawner's creation step builds its
        // pools from them.
        spawner._groundTemplate = &game._groundTemplate;
        spawner._wallTemplate = &game._wallTemplate;
        spawner._colorWallTemplate = &game._colorWallTemplate;
        spawner._brokenWallTemplate = &game._brokenWallTemplate;
        spawner._gateTemplate = &game._gateTemplate;
        spawner._diamondTemplate = &game._diamondTemplate;
        // Copied in order because the position carries meaning: the look of a diamond worth k is
        // entry k - 1, so one worth 3 uses entry 2.
        for (engine::Material* look : materials.diamonds) spawner.DiamondValues.push_back(look);
        spawner.GeneratorSettings = config.GeneratorSettings;
        game._spawner = &spawner;
    }

    void Ball() {
        const PlayerConfig& p = config.Player;
        engine::SceneObject& ball = Object("Player");
        ball.SetTag(std::string(KVTags::PlayerTag));
        ball.GetTransform().SetPosition(p.startPosition);
        // The sphere mesh and the trigger are a unit across; the scale makes them the ball's size.
        ball.GetTransform().SetLocalScale(glm::vec3(2.0f * p.radius));
        ball.AddComponent<engine::MeshRenderer>(&resources.Sphere(), materials.ball);
        // The radius is in the ball's local space, where the scale set above applies to it: with
        // p.radius at 0.3 the scale is 0.6 and the trigger reaches 0.5 * 0.6 = 0.3 in the world.
        // Passing p.radius here would apply the size twice.
        ball.AddComponent<engine::SphereCollider>(0.5f).SetTrigger(true);
        engine::RigidBody& body = ball.AddComponent<engine::RigidBody>();
        // The ball begins its life as it is on the road: not pulled down, and held by the
        // constraints the config gives for that state.
        body.SetUseGravity(false);
        body.SetConstraints(p.constraints);
        engine::TrailRenderer& trail = ball.AddComponent<engine::TrailRenderer>();
        trail.time = p.RainbowTrail.time;
        trail.startWidth = p.RainbowTrail.startWidth;
        trail.endWidth = p.RainbowTrail.endWidth;
        trail.SetEnabled(false);  // shown only during long combos

        game._effectBallTemplate = MakeEffectTemplate("EffectBall", p.EffectBall, 11);
        EffectPoolMono& effectBall = Object("EffectBall").AddComponent<EffectPoolMono>();
        effectBall.Template = &game._effectBallTemplate;
        effectBall.PreloadCount = EFFECT_BALL_COPIES;
        game._effectBall = &effectBall;
        // A local template is enough for the star, which is copied once, right here. The burst
        // pool instead keeps a pointer to its template, so that one is a member.
        engine::Template star = MakeEffectTemplate("EffectStar", p.EffectStar, 23);
        engine::SceneObject& starObject = scene.Instantiate(star);
        starObject.SetActive(false);  // shown while it plays

        // Added after the trail, the burst pool and the star, because its fields point at all
        // three.
        Player& player = ball.AddComponent<Player>();
        player.PlayerFall = MakeSound(game._clips, p.PlayerFall, "Player.PlayerFall");
        player.EffectBall = &effectBall;
        player.EffectStar = starObject.GetComponent<engine::ParticleSystem>();
        player.RainbowTrail = &trail;
        game._player = &player;
    }

    void CameraRig() {
        const CameraConfig& c = config.Camera;
        engine::SceneObject& rig = Object("MainCamera");
        rig.GetTransform().SetPosition(c.restPosition);
        // The right-hand turn applies first: the camera is pitched about its own sideways axis,
        // then yawed about the vertical. This keeps the horizon level; with the factors swapped,
        // the view would roll as soon as both angles were non-zero.
        rig.GetTransform().SetRotation(engine::Transform::FromYawDegrees(c.yaw) *
                                       glm::angleAxis(glm::radians(c.pitch), glm::vec3(1.0f, 0.0f, 0.0f)));
        engine::Camera& camera = rig.AddComponent<engine::Camera>();
        camera.SetOrthographicSize(c.orthographicSize);
        camera.SetClipPlanes(c.nearClip, c.farClip);
        game._camera = &camera;
        // Sits on the camera's own object, from which it reads the size to return to.
        // FitCameraToScreen later overrides the peak set here to suit the window.
        OrthoCameraFocus& focus = rig.AddComponent<OrthoCameraFocus>();
        focus.Duration = c.Duration;
        focus.FocusSize = c.FocusSize;
        game._focus = &focus;
        CameraController& controller = rig.AddComponent<CameraController>();
        controller.timeToMoveCamera = c.timeToMoveCamera;
        controller.timeToFixCamera = c.timeToFixCamera;
        game._cameraController = &controller;

        // Rides with the camera but stays square to the road's axes, whatever the camera's turn.
        engine::SceneObject& area = Object("PlayArea", &rig.GetTransform());
        // The identity rotation, as glm::quat takes w first. This and the position below are world
        // values, so they cancel the turn inherited from the rig. The rig must already stand at
        // its rest pose, or the volume would end up at the wrong offset from the camera.
        area.GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        area.GetTransform().SetPosition(c.restPosition + config.PlayArea.offset);
        area.SetTag(std::string(KVTags::OutOfArea));
        area.SetLayer(engine::Layers::IGNORE_RAYCAST);  // the ball's ground rays look through it
        area.AddComponent<engine::SphereCollider>(config.PlayArea.radius).SetTrigger(true);
        game._playArea = &area;
    }

    void Backdrop() {
        engine::SceneObject& backdrop = Object("Backdrop");
        backdrop.AddComponent<engine::MeshRenderer>(&resources.Quad(), materials.backdrop);
        GradientBackground& gradient = backdrop.AddComponent<GradientBackground>();
        gradient.TopColors = config.GradientBackground.TopColors;
        gradient.BottomColors = config.GradientBackground.BottomColors;
        game._backdrop = &gradient;

        engine::SceneObject& sun = Object("Sun");
        // The same yaw-then-pitch product as the camera's: turned 30 degrees and tilted 55 down.
        // Build applies the scene file's lighting right after this step, so the sun has to exist
        // by then.
        sun.GetTransform().SetRotation(engine::Transform::FromYawDegrees(30.0f) *
                                       glm::angleAxis(glm::radians(55.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        sun.AddComponent<engine::DirectionalLight>();
    }

    void Screens() {
        game._screens = BuildGameScreens(scene);
        UIController& controller = Object("UIController").AddComponent<UIController>();
        // Hands the widgets just built to the controller, so the screens have to be stored first.
        game._screens.AssignTo(controller);
        controller.UI = MakeSound(game._clips, config.UIController.UI, "UIController.UI");
        controller.Revive = MakeSound(game._clips, config.UIController.Revive, "UIController.Revive");
        game._controller = &controller;
    }

    // The board over every screen; its controller was made with the run's hub, so it has its client
    // (and a kept session) from the first creation step on.
    void Ranking() {
        const RankingControllerConfig& c = config.RankingController;
        game._board = BuildRankingBoard(scene, c.nameMaxLength);
        // Relies on RunHub having made the controller; before that the pointer is null.
        RankingController& ranking = *game._ranking;
        game._board.AssignTo(ranking);
        ranking.databaseURL = c.databaseUrl;
        RankingSettings& s = ranking.clientSettings;
        s.authUrl = c.authUrl;
        s.apiKey = c.apiKey;
        // The config holds plain millisecond counts; wrapping them here gives them a unit, so 1500
        // becomes one and a half seconds whatever the client computes in.
        s.requestTimeout = std::chrono::milliseconds(c.requestTimeoutMs);
        s.connectTimeout = std::chrono::milliseconds(c.connectTimeoutMs);
        s.streamIdleTimeout = std::chrono::milliseconds(c.streamIdleTimeoutMs);
        // The first wait and its ceiling: with 500 and 4000 the waits would run 500, 1000, 2000,
        // 4000 and then stay at 4000.
        s.reconnectFirst = std::chrono::milliseconds(c.reconnectFirstMs);
        s.reconnectMax = std::chrono::milliseconds(c.reconnectMaxMs);
    }

    engine::Text& DebugLabel(const char* name, engine::Transform& parent, int line) {
        engine::SceneObject& object = Object(name, &parent);
        object.AddComponent<engine::RectTransform>(
            engine::RectLayout::Fixed({0.0f, 0.0f}, {20.0f, 12.0f + DEBUG_LINE * static_cast<float>(line)},
                                      {DEBUG_PANEL_SIZE.x - 40.0f, DEBUG_LINE}, {0.0f, 0.0f}));
        return object.AddComponent<engine::Text>("", DEBUG_FONT_SIZE, false, glm::vec4(1.0f),
                                                 engine::TextAlignment::MiddleLeft);
    }

    // The debug panel sits at the bottom left, clear of the coins, the score and the buttons; the
    // frame counter makes its own canvas in the top-left corner. Neither takes presses.
    void Overlays() {
        engine::SceneObject& canvas = Object("DebugUI");
        canvas.AddComponent<engine::Canvas>(DEBUG_SORT_ORDER);
        engine::SceneObject& panel = Object("DebugPanel", &canvas.GetTransform());
        panel.AddComponent<engine::RectTransform>(
            engine::RectLayout::Fixed({0.0f, 1.0f}, {24.0f, -24.0f}, DEBUG_PANEL_SIZE, {0.0f, 1.0f}));
        panel.AddComponent<engine::Image>(DEBUG_PANEL_COLOR).SetRaycastTarget(false);
        // The component sits on the canvas object, not on the panel, so switching its object off
        // hides the whole debug canvas.
        AddScript::UI::Debug& debug = canvas.AddComponent<AddScript::UI::Debug>();
        debug.isTouchable = &DebugLabel("DebugTouchable", panel.GetTransform(), 0);
        debug.GamePhase = &DebugLabel("DebugPhase", panel.GetTransform(), 1);
        debug.Speed = &DebugLabel("DebugSpeed", panel.GetTransform(), 2);
        debug.Speed->SetText("Speed:-");
        game._debugPanel = &debug;
        game._fpsCounter = &OvoFPSCounter::Create(scene);
        // Must follow both assignments above: ShowDebugOverlays skips a null pointer, so an
        // overlay not yet stored would stay visible.
        game.ShowDebugOverlays(false);
    }

    // Every provider from the scene (so a second instance is caught), every member of the graph
    // required; nothing is filled unless all of it resolves.
    bool Wire(std::vector<std::string>& errors) {
        // Works in three phases: providers are registered, consumers state what they need, and
        // Resolve matches the two and fills the members.
        engine::Wiring wiring;
        for (KVSurrogate* surrogate : scene.FindComponents<KVSurrogate>()) surrogate->ProvideTo(wiring);
        wiring.ProvideFromScene<GameFlagManager>(scene);
        wiring.ProvideFromScene<ScoreManager>(scene);
        wiring.ProvideFromScene<CoinManager>(scene);
        wiring.ProvideFromScene<StageSpawner>(scene);
        wiring.ProvideFromScene<Player>(scene);
        wiring.ProvideFromScene<SoundManager>(scene);
        wiring.ProvideFromScene<SoundComponent>(scene);
        wiring.ProvideFromScene<RankingController>(scene);
        // A component type with wired members needs a loop of its own here. If it is left out, its
        // needs are never stated and Resolve has nothing to report.
        for (Player* player : scene.FindComponents<Player>()) player->Wire(wiring);
        for (SoundComponent* cues : scene.FindComponents<SoundComponent>()) cues->Wire(wiring);
        for (BackgroundMusic* music : scene.FindComponents<BackgroundMusic>()) music->Wire(wiring);
        for (StageSpawner* spawner : scene.FindComponents<StageSpawner>()) spawner->Wire(wiring);
        for (KVSurrogate* surrogate : scene.FindComponents<KVSurrogate>()) surrogate->Wire(wiring);
        for (GradientBackground* backdrop : scene.FindComponents<GradientBackground>())
            backdrop->Wire(wiring);
        for (CameraController* camera : scene.FindComponents<CameraController>()) camera->Wire(wiring);
        for (CoinManager* coins : scene.FindComponents<CoinManager>()) coins->Wire(wiring);
        for (UIController* controller : scene.FindComponents<UIController>()) controller->Wire(wiring);
        // The debug canvas is already inactive by now, so this depends on the search also
        // returning components of inactive objects.
        for (AddScript::UI::Debug* debug : scene.FindComponents<AddScript::UI::Debug>()) debug->Wire(wiring);
        return wiring.Resolve(errors);
    }
};

std::unique_ptr<GameScene> GameScene::Build(engine::Scene& scene, const SceneConfig& config,
                                            std::string& error) {
    // The steps fill component fields after AddComponent, which works only while the creation
    // steps still wait for BeginPlay. This check and the next come before anything is made, so
    // failing either leaves the scene untouched.
    if (scene.Playing()) {
        error = "the game scene must be built before play begins";
        return nullptr;
    }
    auto* resources = scene.GetService<engine::RenderResources>();
    if (!resources) {
        error = "the game scene needs the RenderResources service (meshes, materials, crack textures)";
        return nullptr;
    }
    // Uses new because the constructor is private and std::make_unique could not call it.
    std::unique_ptr<GameScene> game(new GameScene(config));
    // Made before the Builder, whose steps take their materials from here, and owned by the
    // GameScene so that they last as long as the templates.
    game->_materials = std::make_unique<SceneMaterials>(MakeSceneMaterials(*resources, game->_config));
    Builder b{*game, scene, game->_config, *resources, *game->_materials};
    b.Settings();
    b.RunHub();
    b.Sounds();
    b.Spawner();
    b.Ball();
    b.CameraRig();
    b.Backdrop();
    ApplySceneLighting(scene, game->_config.Lighting);  // the sun and ambient of the scene file
    b.Screens();
    b.Ranking();
    b.Overlays();
    std::vector<std::string> errors;
    // Returning null also destroys the GameScene, and with it the templates and clips that objects
    // left in the scene point at; that is why such a scene cannot be played.
    if (!b.Wire(errors)) {
        error = "the scene's wiring is incomplete:";
        for (const std::string& e : errors) error += "\n  " + e;
        return nullptr;
    }
    return game;
}

// Copies the config, so the caller's may change or go away afterwards without effect. The pointers
// stay null until the Builder sets them.
GameScene::GameScene(const SceneConfig& config) : _config(config) {}
// Defined here, where SceneMaterials is complete; the header only declares it, and the unique_ptr
// needs the full type to delete it.
GameScene::~GameScene() = default;

// Not inline in the header, because Player is only declared there.
engine::SceneObject& GameScene::BallObject() const {
    return _player->Object();
}

// Starts from the config's sizes, not from the camera's current one, so repeated calls do not add
// up. With a size of 10 framed for 0.6, a screen of 0.5 gets 10 * 0.6 / 0.5 = 12, and the visible
// width stays 12 units. A wider screen, or an aspect of zero or less, keeps the configured size.
void GameScene::FitCameraToScreen(float aspect) {
    const CameraConfig& c = _config.Camera;
    const float rest = FitToScreen(c.orthographicSize, c, aspect);
    _camera->SetOrthographicSize(rest);
    // Widened by the same factor as the rest size, so the zoom pulse keeps its proportion on every
    // screen.
    _focus->FocusSize = FitToScreen(c.FocusSize, c, aspect);
    _focus->resetSize = rest;  // before the first frame its Start reads the same from the camera
}

void GameScene::ShowDebugOverlays(bool shown) {
    if (_debugPanel) _debugPanel->Object().SetActive(shown);
    if (_fpsCounter) _fpsCounter->Object().SetActive(shown);
}

bool GameScene::DebugOverlaysShown() const {
    // Asking the panel alone is enough, since both overlays are switched together. Without a panel
    // the answer is false.
    return _debugPanel && _debugPanel->Object().ActiveSelf();
}

}  // namespace game
