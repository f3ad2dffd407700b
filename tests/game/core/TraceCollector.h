#pragma once
// A GameTrace that keeps every event in memory, for tests that assert on what the game traced.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameTrace.h"

namespace game::test {

class TraceCollector : public GameTrace {
  public:
    struct Event {
        std::string name;
        nlohmann::json fields;
    };
    void Write(std::string_view event, const nlohmann::json& fields) override {
        events.push_back({std::string(event), fields});
    }
    std::vector<nlohmann::json> Named(std::string_view name) const {
        std::vector<nlohmann::json> found;
        for (const Event& e : events)
            if (e.name == name) found.push_back(e.fields);
        return found;
    }
    std::vector<Event> events;
};

}  // namespace game::test
