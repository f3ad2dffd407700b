/*
 * Rebuilds on the client the order and limit that a query asks for. FromQuery sorts a node's
 * children with CompareOrderValues and keeps the tail, storing them both as a JSON object, for
 * lookup by key, and as a list, because the object alone would fall back to key order. Children
 * returns that list, or the object's own order for snapshots not made from a query.
 */
#include "game/ranking/DataSnapshot.h"

#include <algorithm>

namespace game {

namespace {

// False and true have ranks of their own, so two booleans are settled by rank alone. Arrays share
// the last rank with objects.
int Rank(const nlohmann::json& v) {
    if (v.is_null()) return 0;
    if (v.is_boolean()) return v.get<bool>() ? 2 : 1;
    if (v.is_number()) return 3;
    if (v.is_string()) return 4;
    return 5;
}

template <class T>
int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNumbers(const nlohmann::json& a, const nlohmann::json& b) {
    // Comparing -1 with 5 as unsigned would make -1 the huge one, so signs are settled first.
    // Going through double instead would lose precision above 2^53.
    if (a.is_number_integer() && b.is_number_integer()) {
        // Signed against unsigned: a negative one is the smaller, otherwise both fit unsigned.
        const bool aNeg = a.is_number_integer() && !a.is_number_unsigned() && a.get<int64_t>() < 0;
        const bool bNeg = b.is_number_integer() && !b.is_number_unsigned() && b.get<int64_t>() < 0;
        if (aNeg || bNeg) return aNeg && bNeg ? Sign(a.get<int64_t>(), b.get<int64_t>()) : (aNeg ? -1 : 1);
        return Sign(a.get<uint64_t>(), b.get<uint64_t>());
    }
    return Sign(a.get<double>(), b.get<double>());
}

}  // namespace

// Zero does not mean identical: two objects tie whatever they hold, and FromQuery then decides by
// key.
int CompareOrderValues(const nlohmann::json& a, const nlohmann::json& b) {
    const int ra = Rank(a);
    const int rb = Rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 3) return CompareNumbers(a, b);
    if (ra == 4) return Sign(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
    return 0;
}

DataSnapshot DataSnapshot::FromQuery(std::string key, const nlohmann::json& value, const NodeQuery& query) {
    if (!value.is_object()) return DataSnapshot(std::move(key), value);
    // Points into value, so sorting moves three pointers instead of copying whole children.
    struct Entry {
        const std::string* key;
        const nlohmann::json* child;
        const nlohmann::json* order;
    };
    // Stands for a missing ordering child and sorts first. With orderByChild empty every entry
    // uses it, all compare equal, and the key decides.
    static const nlohmann::json NOTHING;
    std::vector<Entry> entries;
    entries.reserve(value.size());
    for (auto it = value.begin(); it != value.end(); ++it) {
        const nlohmann::json* order = &NOTHING;
        if (!query.orderByChild.empty() && it.value().is_object()) {
            auto found = it.value().find(query.orderByChild);
            if (found != it.value().end()) order = &*found;
        }
        entries.push_back({&it.key(), &it.value(), order});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = CompareOrderValues(*a.order, *b.order);
        return c != 0 ? c < 0 : *a.key < *b.key;
    });
    // The sort is ascending, so the last entries are the highest. Scores a=10, b=30, c=20 with a
    // limit of 2 sort to a, c, b; the loop starts at index 1 and keeps c, b.
    const size_t keep = query.limitToLast > 0
                            ? std::min(entries.size(), static_cast<size_t>(query.limitToLast))
                            : entries.size();
    DataSnapshot out(std::move(key), nlohmann::json::object());
    out._ordered = true;
    out._children.reserve(keep);
    for (size_t i = entries.size() - keep; i < entries.size(); ++i) {
        out._value[*entries[i].key] = *entries[i].child;
        out._children.emplace_back(*entries[i].key, *entries[i].child);
    }
    // The database has no empty nodes, so an empty object becomes null and Exists answers false.
    if (out._value.empty()) out._value = nullptr;
    return out;
}

std::vector<DataSnapshot> DataSnapshot::Children() const {
    if (_ordered || !_value.is_object()) return _children;
    // nlohmann keeps object keys sorted: by key is the order it iterates in.
    std::vector<DataSnapshot> children;
    children.reserve(_value.size());
    for (auto it = _value.begin(); it != _value.end(); ++it) children.emplace_back(it.key(), it.value());
    return children;
}

// A value that is not an object gives a snapshot of null, so lookups can be chained without
// testing each level.
DataSnapshot DataSnapshot::Child(std::string_view key) const {
    if (!_value.is_object()) return DataSnapshot(std::string(key), nullptr);
    auto it = _value.find(std::string(key));
    return DataSnapshot(std::string(key), it == _value.end() ? nlohmann::json() : *it);
}

}  // namespace game
