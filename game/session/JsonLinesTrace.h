#pragma once
// The `--trace FILE` writer: one JSON object per line, {"frame": n, "event": name, ...fields}, for
// every game event and (as "log" events with "level" and "text") every line the game logs while it
// lives. The frame is the scene's frame count at the event (0 before the first frame). Lines are
// buffered and flushed when the writer goes. Main thread only.
#include <cstdint>
#include <fstream>
#include <string>

#include "game/core/GameTrace.h"

namespace engine {
class Scene;
}

namespace game {

class JsonLinesTrace final : public game::GameTrace {
  public:
    // Opens (truncating) the file; Ok() tells whether that worked.
    explicit JsonLinesTrace(const std::string& path);
    ~JsonLinesTrace() override;
    JsonLinesTrace(const JsonLinesTrace&) = delete;
    JsonLinesTrace& operator=(const JsonLinesTrace&) = delete;

    bool Ok() const { return _out.good(); }
    // The scene whose frame count stamps the lines; until set, lines carry frame 0.
    void SetScene(const engine::Scene* scene) { _scene = scene; }

    void Write(std::string_view event, const nlohmann::json& fields) override;

    int64_t Lines() const { return _lines; }
    int64_t ErrorLines() const { return _errors; }

  private:
    std::ofstream _out;
    const engine::Scene* _scene = nullptr;
    int _logListener = 0;
    int64_t _lines = 0;
    int64_t _errors = 0;
};

}  // namespace game
