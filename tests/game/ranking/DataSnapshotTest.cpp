/*
 * Checks how a query result is turned into a snapshot: children sorted by the value under the
 * query's child name, ties settled by key, and only the last ones kept up to the limit. The tests
 * build JSON, pass it through FromQuery and compare the resulting key order, then look at the
 * edges where there is nothing to show.
 */
#include "game/ranking/DataSnapshot.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using nlohmann::json;

std::vector<std::string> Keys(const DataSnapshot& s) {
    std::vector<std::string> keys;
    for (const DataSnapshot& c : s.Children()) keys.push_back(c.Key());
    return keys;
}

const NodeQuery TOP5{"Ranking", "HighScore", 5};

// a and b tie at 5, so their keys decide. 100 comes after 5, which a comparison as text would get
// wrong.
TEST(DataSnapshot, OrdersByTheChildThenByKey) {
    const json v = json::parse(
        R"({"b":{"HighScore":5},"a":{"HighScore":5},"c":{"HighScore":-1},"d":{"HighScore":100}})");
    EXPECT_EQ(Keys(DataSnapshot::FromQuery("Ranking", v, TOP5)),
              (std::vector<std::string>{"c", "a", "b", "d"}));
}

// A missing child and a null one rank equally, so "none" precedes "nul" by key. The big number is
// the largest unsigned 64-bit value and would turn negative if forced into a signed one. A limit
// of 0 cuts nothing: all nine children come back.
TEST(DataSnapshot, OrdersKindsAsTheDatabaseDoes) {
    // Missing and null first, then false, true, numbers, texts, objects.
    const json v =
        json::parse(R"({"obj":{"HighScore":{"x":1}},"txt":{"HighScore":"9"},"num":{"HighScore":2.5},
                                  "yes":{"HighScore":true},"no":{"HighScore":false},"nul":{"HighScore":null},
                                  "none":{"Name":"x"},"big":{"HighScore":18446744073709551615},"neg":{"HighScore":-3}})");
    EXPECT_EQ(Keys(DataSnapshot::FromQuery("Ranking", v, NodeQuery{"Ranking", "HighScore", 0})),
              (std::vector<std::string>{"none", "nul", "no", "yes", "neg", "num", "big", "txt", "obj"}));
}

// Scores run from 0 to 70, and the limit of 5 drops k0, k1 and k2. The cut applies to Value() and
// Child() too, not just to the list of children.
TEST(DataSnapshot, KeepsOnlyTheLastOfTheLimit) {
    json v = json::object();
    for (int i = 0; i < 8; ++i) v["k" + std::to_string(i)] = {{"HighScore", i * 10}};
    const DataSnapshot s = DataSnapshot::FromQuery("Ranking", v, TOP5);
    EXPECT_EQ(Keys(s), (std::vector<std::string>{"k3", "k4", "k5", "k6", "k7"}));
    EXPECT_EQ(s.Value().size(), 5u);
    EXPECT_FALSE(s.Value().contains("k2"));
    EXPECT_EQ(s.Child("k7").Child("HighScore").Value(), 70);
    EXPECT_FALSE(s.Child("k2").Exists());
}

// An empty object counts as nothing, just like null. A plain value such as 5 has no children.
TEST(DataSnapshot, NothingHasNoChildren) {
    EXPECT_FALSE(DataSnapshot::FromQuery("Ranking", nullptr, TOP5).Exists());
    EXPECT_TRUE(DataSnapshot::FromQuery("Ranking", json::object(), TOP5).Children().empty());
    EXPECT_FALSE(DataSnapshot::FromQuery("Ranking", json::object(), TOP5).Exists());
    EXPECT_TRUE(DataSnapshot("x", 5).Children().empty());
}

}  // namespace
}  // namespace game
