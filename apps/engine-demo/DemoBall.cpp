#include "apps/engine-demo/DemoBall.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/routine/StartRoutine.h"
#include "engine/ui/UiSystem.h"

namespace demo {
namespace {

// A pointer, not a reference: the routine's frame keeps its parameters for as long as it waits.
engine::Routine LaunchAfter(DemoBall* ball, float seconds) {
    co_await engine::WaitSeconds{seconds};
    ball->Launch();
}

}  // namespace

void DemoBall::Awake() {
    _body = Object().GetComponent<engine::RigidBody>();
    _input = GetScene().GetService<engine::Input>();
    _ui = GetScene().GetService<engine::UiSystem>();
}

void DemoBall::Start() {
    ResetToStart();
}

void DemoBall::ResetToStart() {
    _launch.Stop();
    _moving = false;
    _stretch = 0;
    _turns = 0;
    _turnRequested = false;
    if (_body) _body->SetVelocity(glm::vec3(0.0f));
    GetTransform().SetPosition(StartPoint(_settings));
    _lastAlong = AlongStretch(StartPoint(_settings));
    if (auto* trail = Object().GetComponent<engine::TrailRenderer>()) trail->Clear();
    _bounces.SetValue(0);
    _launch = engine::StartRoutine(*this, LaunchAfter(this, _settings.launchDelaySeconds));
}

void DemoBall::Launch() {
    if (_body) _body->SetVelocity({0.0f, 0.0f, _settings.ballSpeed});
    _moving = true;
}

bool DemoBall::TappedThisFrame() const {
    if (!_input) return false;
    if (_input->KeyDown(engine::Key::Space)) return true;
    // A press the UI takes (the Reset button) is the UI's, not a tap on the road.
    return _input->PointerDown() && !(_ui && _ui->HitTest(_input->PointerPosition()));
}

void DemoBall::Update() {
    if (TappedThisFrame()) RequestTurn();
}

float DemoBall::AlongStretch(const glm::vec3& position) const {
    const glm::vec3 junction = JunctionPoint(_settings);
    return _stretch == 0 ? position.z - junction.z : position.x - junction.x;
}

void DemoBall::FixedUpdate() {
    // The physics step has just moved the ball: a change of side of the junction is a crossing.
    const float along = AlongStretch(GetTransform().Position());
    const bool crossed = (_lastAlong < 0.0f && along >= 0.0f) || (_lastAlong > 0.0f && along <= 0.0f);
    _lastAlong = along;
    if (crossed && _turnRequested && _moving) Turn();
}

void DemoBall::Turn() {
    _stretch = 1 - _stretch;
    _turnRequested = false;
    ++_turns;
    // Onto the junction's centre line, then away along the other stretch: out along +x onto the
    // second stretch, back down -z onto the first.
    GetTransform().SetPosition(JunctionPoint(_settings));
    _lastAlong = 0.0f;
    const float v = _settings.ballSpeed;
    if (_body) _body->SetVelocity(_stretch == 1 ? glm::vec3(v, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, -v));
}

void DemoBall::OnTriggerEnter(engine::SceneObject& other) {
    if (!_body || !other.CompareTag(WALL_TAG)) return;
    const glm::vec3 velocity = _body->Velocity();
    glm::vec3 towards = other.GetTransform().Position() - GetTransform().Position();
    towards.y = 0.0f;
    // Only a wall ahead turns the ball round; one it is already leaving must not send it back in.
    if (glm::dot(velocity, towards) <= 0.0f) return;
    _body->SetVelocity(-velocity);
    const glm::vec3 ahead = glm::normalize(velocity);
    _bounces.SetValue(_bounces.Value() + 1);
    _onBounce.Publish({GetTransform().Position() + ahead * _settings.ballRadius, -ahead});
}

}  // namespace demo
