#pragma once
// A read-only picture of a database node as a query returned it: its key, its value and its
// children in the query's order. A value; copies share nothing mutable.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// A query on one node: its children ordered by one child of theirs, the last limitToLast of them.
struct NodeQuery {
    std::string path;          // from the root, "/"-separated keys
    std::string orderByChild;  // empty: by key
    int limitToLast = 0;       // 0: every child

    bool operator==(const NodeQuery&) const = default;
};

class DataSnapshot {
  public:
    DataSnapshot() = default;  // nothing there
    DataSnapshot(std::string key, nlohmann::json value) : _key(std::move(key)), _value(std::move(value)) {}

    // The node's value seen through the query: its children ordered as the database orders them
    // (by the ordering child's value: missing or null, then false, true, numbers, texts, objects;
    // equal values by key) and only the last limitToLast kept.
    static DataSnapshot FromQuery(std::string key, const nlohmann::json& value, const NodeQuery& query);

    const std::string& Key() const { return _key; }
    const nlohmann::json& Value() const { return _value; }
    bool Exists() const { return !_value.is_null(); }
    // Children in order: the query's when made by FromQuery, else by key.
    std::vector<DataSnapshot> Children() const;
    // The child of that key, or a snapshot of nothing.
    DataSnapshot Child(std::string_view key) const;

  private:
    std::string _key;
    nlohmann::json _value;
    std::vector<DataSnapshot> _children;  // in the query's order (FromQuery only)
    bool _ordered = false;
};

// The database's order of two values of an ordering child: negative, zero or positive.
int CompareOrderValues(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace game
