// The live top list's frames as the client applies them to its copy: an event stream of "put"
// and "patch" frames (a hosted service's sub-paths and merges included), each applied in turn.
// A refused change leaves the copy as it was; what the copy holds after each change is what a
// plain model of the database (a map from leaf paths to values) holds; and a copy built only from
// values without empty nodes never shows an empty node.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/SseParser.h"
#include "game/ranking/JsonTree.h"

namespace {

using Keys = std::vector<std::string>;
using Leaves = std::map<Keys, nlohmann::json>;

Keys Split(std::string_view path) {
    Keys keys;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) keys.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return keys;
}

void Flatten(const nlohmann::json& node, Keys& at, Leaves& out) {
    if (node.is_null()) return;
    if (!node.is_object()) {
        out[at] = node;
        return;
    }
    for (const auto& [key, child] : node.items()) {
        at.push_back(key);
        Flatten(child, at, out);
        at.pop_back();
    }
}

Leaves Flatten(const nlohmann::json& node) {
    Leaves out;
    Keys at;
    Flatten(node, at, out);
    return out;
}

bool StartsWith(const Keys& keys, const Keys& prefix) {
    return keys.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), keys.begin());
}

// The database's own meaning of setting value at keys.
void ModelPut(Leaves& leaves, const Keys& keys, const nlohmann::json& value) {
    for (auto it = leaves.begin(); it != leaves.end();) {
        const bool below = StartsWith(it->first, keys);
        const bool above = !value.is_null() && StartsWith(keys, it->first);  // a leaf in the way
        it = below || above ? leaves.erase(it) : std::next(it);
    }
    Keys at = keys;
    Flatten(value, at, leaves);
}

// No null and no empty object anywhere inside (the node itself may be null: a removal).
bool Clean(const nlohmann::json& node, bool top = true) {
    if (node.is_null()) return top;
    if (!node.is_object()) return true;
    if (node.empty()) return false;
    for (const auto& [key, child] : node.items())
        if (key.empty() || key.find('/') != std::string::npos || !Clean(child, false)) return false;
    return true;
}

struct State {
    nlohmann::json copy;
    Leaves model;
    bool clean = true;  // every value applied so far was clean
};

void Apply(State& state, const engine::SseEvent& event) {
    if (event.type != "put" && event.type != "patch") return;
    const nlohmann::json frame = nlohmann::json::parse(event.data, nullptr, false);
    if (!frame.is_object() || !frame.contains("path") || !frame["path"].is_string() ||
        !frame.contains("data"))
        return;
    const std::string& path = frame["path"].get_ref<const std::string&>();
    const nlohmann::json& data = frame["data"];
    const nlohmann::json before = state.copy;
    const Keys base = Split(path);

    if (event.type == "put") {
        const bool taken = game::PutAtPath(state.copy, path, data);
        if (taken != (base.size() <= game::JSON_TREE_MAX_DEPTH)) std::abort();
        if (!taken) {
            if (state.copy != before) std::abort();
            return;
        }
        state.clean = state.clean && Clean(data);
        ModelPut(state.model, base, data);
    } else {
        bool takeable = data.is_object();
        if (takeable) {
            for (const auto& [key, value] : data.items()) {
                const size_t depth = base.size() + Split(key).size();
                takeable = takeable && depth <= game::JSON_TREE_MAX_DEPTH && depth > base.size();
            }
        }
        const bool taken = game::PatchAtPath(state.copy, path, data);
        if (taken != takeable) std::abort();
        if (!taken) {
            if (state.copy != before) std::abort();
            return;
        }
        for (const auto& [key, value] : data.items()) {
            Keys keys = base;
            for (std::string& k : Split(key)) keys.push_back(std::move(k));
            state.clean = state.clean && Clean(value);
            ModelPut(state.model, keys, value);
        }
    }
    if (!state.clean) return;
    if (Flatten(state.copy) != state.model) std::abort();
    if (!(state.copy.is_null() || !state.copy.is_object() || Clean(state.copy))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    State state;
    engine::SseParser parser;
    parser.Feed(std::string_view(reinterpret_cast<const char*>(data), size),
                [&state](const engine::SseEvent& event) { Apply(state, event); });
    return 0;
}
