#pragma once
// Game events for the headless `--trace` file. The runner sets one GameTrace on the scene
// (scene.SetService<GameTrace>(&writer)); game code calls game::Trace at the natural source of an
// event. With no tracer set nothing is built: the field maker is never called. Main thread only.
#include <nlohmann/json.hpp>

#include <string_view>
#include <utility>

#include "engine/core/Scene.h"

namespace game {

class GameTrace {
  public:
    virtual ~GameTrace() = default;
    // One event with its fields; the writer adds whatever framing it needs (frame number, time).
    virtual void Write(std::string_view event, const nlohmann::json& fields) = 0;
};

// makeFields: a callable returning nlohmann::json, called only when a tracer is set.
template <class F>
void Trace(engine::Scene& scene, std::string_view event, F&& makeFields) {
    if (GameTrace* trace = scene.GetService<GameTrace>()) trace->Write(event, std::forward<F>(makeFields)());
}

}  // namespace game
