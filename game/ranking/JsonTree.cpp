/*
 * Applies path-addressed changes to a JSON tree held in memory. Both entry points split the path
 * into keys and check the depth, then Put walks down recursively, making missing objects on the
 * way and erasing emptied ones on the way back. Prune finishes at the root, which has no parent to
 * be erased from.
 */
#include "game/ranking/JsonTree.h"

#include <string>
#include <vector>

namespace game {

namespace {

// Empty keys are dropped: "/a//b/" gives a and b, and "/" gives no keys, which stands for the
// root.
std::vector<std::string> Segments(std::string_view path) {
    std::vector<std::string> out;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view key = path.substr(0, slash);
        if (!key.empty()) out.emplace_back(key);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

void Put(nlohmann::json& node, const std::vector<std::string>& keys, size_t depth,
         const nlohmann::json& value) {
    if (depth == keys.size()) {
        node = value;
        return;
    }
    if (!node.is_object()) {
        if (value.is_null()) return;  // removing below something that has no children removes nothing
        node = nlohmann::json::object();
    }
    const std::string& key = keys[depth];
    if (value.is_null() && !node.contains(key)) return;
    nlohmann::json& child = node[key];
    Put(child, keys, depth + 1, value);
    // Runs as the recursion unwinds: in {"a":{"b":1}}, null at a/b erases b, then the emptied a,
    // and Prune turns the root {} into null.
    if (child.is_null() || (child.is_object() && child.empty())) node.erase(key);
}

void Prune(nlohmann::json& root) {
    if (root.is_object() && root.empty()) root = nullptr;
}

}  // namespace

bool PutAtPath(nlohmann::json& root, std::string_view path, const nlohmann::json& value) {
    const std::vector<std::string> keys = Segments(path);
    if (keys.size() > JSON_TREE_MAX_DEPTH) return false;
    Put(root, keys, 0, value);
    Prune(root);
    return true;
}

bool PatchAtPath(nlohmann::json& root, std::string_view path, const nlohmann::json& children) {
    if (!children.is_object()) return false;
    // Targets are all checked before the first write, so one bad key cannot leave a half-applied
    // patch.
    std::vector<std::vector<std::string>> targets;
    const std::vector<std::string> base = Segments(path);
    for (const auto& [key, value] : children.items()) {
        std::vector<std::string> keys = base;
        for (std::string& k : Segments(key)) keys.push_back(std::move(k));
        if (keys.size() > JSON_TREE_MAX_DEPTH || keys.size() == base.size()) return false;
        targets.push_back(std::move(keys));
    }
    size_t i = 0;
    for (const auto& [key, value] : children.items()) Put(root, targets[i++], 0, value);
    Prune(root);
    return true;
}

}  // namespace game
