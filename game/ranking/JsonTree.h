#pragma once
// Changes to a local copy of a JSON tree, as a realtime database's event stream describes them.
// Paths are "/"-separated keys from the copy's root ("/" or "" is the root itself). Setting null
// removes a node, and an object left with no children goes too, as the database keeps no empty
// nodes. Values; no thread of their own.
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

// The longest path a change may name; deeper ones are refused.
inline constexpr size_t JSON_TREE_MAX_DEPTH = 32;

// Replaces the node at path with value ("put"). False, changing nothing, for a path too deep.
bool PutAtPath(nlohmann::json& root, std::string_view path, const nlohmann::json& value);

// Sets each child of children at path + "/" + its key, the keys being paths themselves ("patch").
// False, changing nothing, when children is not an object or a path is too deep.
bool PatchAtPath(nlohmann::json& root, std::string_view path, const nlohmann::json& children);

}  // namespace game
