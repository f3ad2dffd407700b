#pragma once
// The run on one playing scene with everything the ball and the stage objects touch: the real run
// controller, flags, wallets, spawner (pools over the scene's own stage templates), the ball (rigid
// body, sphere volume, material, star and rainbow trail), sound manager and cues, and the engine
// services (physics, tweens, input, timers, routines). Fixed 1/60 s frames; every sound record is
// named (the templates' after their cue, "BrokenWall.CrackSound"), so the "sound" trace says what played.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Wiring.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/core/KVTags.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/ranking/RankingController.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/ScoreManager.h"
#include "game/sound/SoundComponent.h"
#include "game/sound/SoundManager.h"
#include "game/spawning/StageSpawner.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/BrokenWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/ColorWall.h"
#include "game/stage_objects/Diamond.h"
#include "game/stage_objects/EffectPoolMono.h"
#include "game/stage_objects/Ground.h"
#include "game/stage_objects/Shutter.h"
#include "game/stage_objects/WallParticle.h"
#include "tests/game/core/GameFixture.h"
#include "tests/game/hub/RunWiring.h"
#include "tests/game/scene/ShippedTemplates.h"

namespace game::test {

inline Sound Named(const char* name) {
    Sound s;
    s.name = name;
    return s;
}

// The scene's own stage templates, the ball's look and the input: they must outlive the scene, so
// they are declared (as a base) before it. The tweens, timers and routines come with GameServices.
struct RoadAssets : ShippedTemplates {
    engine::Input input;
    engine::Material ballMaterial{"Ball", engine::ShaderKind::Lit};

    // The templates under the names the tests use.
    const engine::Template& wall = wallTemplate;
    const engine::Template& colorWall = colorWallTemplate;
    const engine::Template& brokenWall = brokenWallTemplate;
    const engine::Template& gate = gateTemplate;

    RoadAssets() { ballMaterial.SetColor(engine::Material::BASE_COLOR, glm::vec4(1.0f)); }
};

// Stepped: the world moves bodies, dispatches contacts and answers the ball's ground rays.
// Off: no physics service at all, so bodies keep the velocities set on them without moving, no
// contact comes but those a test delivers (Touch), and the ball never checks for ground.
enum class Physics { Stepped, Off };

class RoadFixture : public ::testing::Test, public RoadAssets, public GameServices {
  public:
    static constexpr float BALL_HEIGHT = -0.1f;
    static constexpr float BALL_RADIUS = 0.4f;

    engine::PhysicsWorld physics{scene};
    GameFlagManager& flags = scene.CreateObject("GameFlagManager").AddComponent<GameFlagManager>();
    KVSurrogate& surrogate = scene.CreateObject("KVSurrogate").AddComponent<KVSurrogate>();
    ScoreManager& score = scene.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    CoinManager& coins = scene.CreateObject("CoinManager").AddComponent<CoinManager>();
    StageSpawner& spawner = scene.CreateObject("StageSpawner").AddComponent<StageSpawner>();
    SoundManager& sound = scene.CreateObject("SoundManager").AddComponent<SoundManager>();
    SoundComponent& cues = scene.CreateObject("SoundComponent").AddComponent<SoundComponent>();
    RankingController& ranking = scene.CreateObject("RankingController").AddComponent<RankingController>();
    // Set while the ball is built, so declared before it.
    engine::ParticleSystem* star = nullptr;
    engine::TrailRenderer* trail = nullptr;
    EffectPoolMono& effectBall = AddEffectBall();
    Player& player = AddPlayer();
    engine::SceneObject& ball = player.Object();

    explicit RoadFixture(Physics mode = Physics::Stepped) {
        loop.Add(engine::FrameStage::Input, [this](float) { input.BeginFrame(); });
        scene.SetService(&input);
        if (mode == Physics::Stepped) {
            physics.Attach(loop);
        } else {
            scene.SetService<engine::PhysicsWorld>(nullptr);
        }
        AssignTo(spawner);
        spawner.GeneratorSettings = TestGeneratorSettings();
        cues.TouchPlayer.Sounds = {Named("TouchPlayer")};
        cues.PassRoad.S = Named("PassRoad");
        cues.Combo.Sounds.resize(1);
        cues.Combo.Sounds[0].S = Named("Combo");
        WireRun({surrogate, flags, score, coins, spawner, player, sound, cues, ranking});
        scene.BeginPlay();
    }

    // Frames until taps are accepted (a stage placed); fails after `limit` frames.
    void RunUntilTouchable(int limit = 40) {
        for (int i = 0; i < limit && !flags.IsTouchable; ++i) Frames(1);
        ASSERT_TRUE(flags.IsTouchable) << "no stage was published within " << limit << " frames";
    }
    KVGamePhase Phase() const { return flags.GamePhase.Value(); }

    // One contact as the physics world delivers it: the ball first, then the other object.
    void Touch(engine::SceneObject& other) {
        player.OnTriggerEnter(other);
        for (const auto& c : other.Components()) c->OnTriggerEnter(ball);
    }

    // Only the other object's side of a contact with the ball (its own handlers).
    void Hit(engine::SceneObject& other) {
        for (const auto& c : other.Components()) c->OnTriggerEnter(ball);
    }
    // The other object's volume leaving `area` (the play area when tagged "OutOfArea").
    void Leave(engine::SceneObject& other, engine::SceneObject& area) {
        for (const auto& c : other.Components()) c->OnTriggerExit(area);
    }
    engine::SceneObject& PlayArea() {
        engine::SceneObject& area = scene.CreateObject("PlayArea");
        area.SetTag(std::string(KVTags::OutOfArea));
        return area;
    }

    // Names of the sound records played since the last call (the sound manager's trace).
    std::vector<std::string> Heard() {
        std::vector<std::string> names;
        for (size_t i = _soundsSeen; i < trace.events.size(); ++i)
            if (trace.events[i].name == "sound" && !trace.events[i].fields.contains("dropped"))
                names.push_back(trace.events[i].fields["record"].get<std::string>());
        _soundsSeen = trace.events.size();
        return names;
    }
    void ForgetHeard() { Heard(); }

    glm::vec3 Velocity() const { return player.Body()->Velocity(); }

    template <class T>
    std::vector<T*> Active() const {
        std::vector<T*> found;
        for (T* c : scene.FindComponents<T>())
            if (c->Object().ActiveSelf()) found.push_back(c);
        return found;
    }

    // A wall outside the pools, injected as the spawner would, for contact tests.
    template <class W>
    W& LooseWall(const WallParams& param, const engine::Template& from) {
        engine::SceneObject& o = scene.Instantiate(from);
        W& w = *o.GetComponent<W>();
        w.SetSurrogate(&surrogate);
        w.Inject(param);
        return w;
    }

    static WallParams WallAt(glm::vec3 position, bool nextRoad, WallType type = WallType::Normal,
                             int index = 0, glm::vec4 colour = glm::vec4(1.0f), int hp = 0,
                             bool hasGate = false) {
        return WallParams(position, glm::quat(1, 0, 0, 0), nextRoad, type, index, colour, hp, hasGate);
    }

  private:
    EffectPoolMono& AddEffectBall() {
        engine::SceneObject& o = scene.CreateObject("EffectBall");
        engine::ParticleSettings settings;
        settings.count = 4;
        settings.lifetime = 0.2f;
        o.AddComponent<engine::ParticleSystem>(settings);
        return o.AddComponent<EffectPoolMono>();
    }

    Player& AddPlayer() {
        engine::SceneObject& o = scene.CreateObject("Player");
        o.SetTag(std::string(KVTags::PlayerTag));
        o.GetTransform().SetPosition(glm::vec3(0.0f, BALL_HEIGHT, 0.0f));
        auto& body = o.AddComponent<engine::RigidBody>();
        body.SetUseGravity(false);
        body.SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                            engine::RigidbodyConstraints::FreezeRotation);
        o.AddComponent<engine::SphereCollider>(BALL_RADIUS).SetTrigger(true);
        o.AddComponent<engine::MeshRenderer>(nullptr, &ballMaterial);
        engine::SceneObject& starObject = scene.CreateObject("EffectStar");
        engine::ParticleSettings starSettings;
        starSettings.count = 4;
        star = &starObject.AddComponent<engine::ParticleSystem>(starSettings);
        engine::SceneObject& trailObject = scene.CreateObject("RainbowTrail", &o.GetTransform());
        trail = &trailObject.AddComponent<engine::TrailRenderer>();
        Player& p = o.AddComponent<Player>();
        p.PlayerFall = Named("PlayerFall");
        p.EffectBall = &effectBall;
        p.EffectStar = star;
        p.RainbowTrail = trail;
        return p;
    }

    size_t _soundsSeen = 0;
};

}  // namespace game::test
