#include "game/session/JsonLinesTrace.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace game {

JsonLinesTrace::JsonLinesTrace(const std::string& path) : _out(path, std::ios::out | std::ios::trunc) {
    _logListener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) ++_errors;
        Write("log", nlohmann::json{{"level", engine::LogLevelName(level)}, {"text", text}});
    });
}

JsonLinesTrace::~JsonLinesTrace() {
    engine::Log::RemoveListener(_logListener);
    _out.flush();
}

void JsonLinesTrace::Write(std::string_view event, const nlohmann::json& fields) {
    // Ordered, so every line reads frame, event, then the event's own fields.
    nlohmann::ordered_json line;
    line["frame"] = _scene ? _scene->GetTime().frameCount : 0;
    line["event"] = event;
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    } else if (!fields.is_null()) {
        line["value"] = fields;
    }
    // A text the game logs may hold bytes that are not UTF-8; they are replaced, never fatal.
    _out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    ++_lines;
}

}  // namespace game
