#pragma once
// The demo's ball: it runs by itself along the stretch it is on and bounces between that stretch's
// walls (its velocity reverses when its trigger enters a wall). A tap (a pointer press that no UI
// element takes, or Space) asks for a turn; the ball takes it the next time it crosses the junction,
// swapping stretches, so a tap at any moment shows a turn and the ball never leaves the road.
// Needs a RigidBody on its object and the scene's Input service; the UiSystem service is optional.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/reactive/EventStream.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/routine/RoutineHandle.h"

#include "apps/engine-demo/DemoSettings.h"

namespace engine {
class Input;
class RigidBody;
class UiSystem;
}  // namespace engine

namespace demo {

inline constexpr const char* WALL_TAG = "Wall";
inline constexpr const char* GROUND_TAG = "Ground";

struct Bounce {
    glm::vec3 point;   // where the ball met the wall, world units
    glm::vec3 normal;  // unit, from the wall towards the ball
};

class DemoBall : public engine::Component {
  public:
    explicit DemoBall(const DemoSettings& settings) : _settings(settings) {}

    // The next pass over the junction takes the other stretch. Asking twice still turns once.
    void RequestTurn() { _turnRequested = true; }
    // Back at the start of the first stretch, standing still, counts cleared; it sets off again
    // after the launch delay.
    void ResetToStart();

    // Bounces since the start or the last reset; subscribers hear every change.
    engine::ObservableValue<int>& BounceCount() { return _bounces; }
    int Bounces() const { return _bounces.Value(); }
    // One event per bounce, published from the physics step's trigger dispatch.
    engine::EventStream<Bounce>& OnBounce() { return _onBounce; }
    int Turns() const { return _turns; }
    int Stretch() const { return _stretch; }  // 0: the first stretch (along z), 1: the second (along x)
    bool TurnPending() const { return _turnRequested; }
    bool Moving() const { return _moving; }

    // Sets the ball off up the first stretch, towards the junction (the launch routine calls it).
    void Launch();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::SceneObject& other) override;

  private:
    bool TappedThisFrame() const;
    float AlongStretch(const glm::vec3& position) const;  // signed distance past the junction
    void Turn();

    DemoSettings _settings;
    engine::RigidBody* _body = nullptr;
    engine::Input* _input = nullptr;
    engine::UiSystem* _ui = nullptr;
    engine::ObservableValue<int> _bounces{0};
    engine::EventStream<Bounce> _onBounce;
    engine::RoutineHandle _launch;
    int _turns = 0;
    int _stretch = 0;
    float _lastAlong = 0.0f;
    bool _turnRequested = false;
    bool _moving = false;
};

}  // namespace demo
