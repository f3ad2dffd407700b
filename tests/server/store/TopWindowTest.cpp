// The top window kept from committed entries alone: order, the limit of five, ties, updates.
#include "server/store/TopWindow.h"

#include <gtest/gtest.h>

namespace server {
namespace {

std::vector<std::string> Keys(const std::vector<RankingEntry>& entries) {
    std::vector<std::string> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    return keys;
}

// By score the seven inputs run g 1, d 5, a 10, b 30, c 30, f 40, e 50, so g and d fall out. b
// stands before c because the smaller key ranks lower in a tie.
TEST(TopWindowTest, HoldsTheFiveGreatestInAscendingOrderWithTiesByKey) {
    TopWindow window;
    for (auto [key, score] : std::vector<std::pair<std::string, int>>{
             {"a", 10}, {"b", 30}, {"c", 30}, {"d", 5}, {"e", 50}, {"f", 40}, {"g", 1}}) {
        window.Apply({key, key, score});
    }
    EXPECT_EQ(Keys(window.Entries()), (std::vector<std::string>{"a", "b", "c", "f", "e"}));
    EXPECT_EQ(Keys(window.Last(2)), (std::vector<std::string>{"f", "e"}));
    // Apply returns whether the window changed. "0" sorts before "a", so at the same score of 10
    // it ranks below the lowest entry and stays out, while "h" sorts after "a" and pushes it out.
    EXPECT_FALSE(window.Apply({"0", "", 10})) << "ties at the bottom go to the greater key: a stays";
    EXPECT_TRUE(window.Apply({"h", "", 10}));
    EXPECT_EQ(Keys(window.Entries()), (std::vector<std::string>{"h", "b", "c", "f", "e"}));
}

TEST(TopWindowTest, AnEntryAlreadyInsideMovesOrIsRenamedWithoutLeavingAGap) {
    TopWindow window({{"a", "A", 1}, {"b", "B", 2}, {"c", "C", 3}});
    // Applying an identical entry changes nothing, hence false; a new score or a new name alone
    // gives true.
    EXPECT_FALSE(window.Apply({"b", "B", 2}));
    EXPECT_TRUE(window.Apply({"a", "A", 9}));
    EXPECT_EQ(Keys(window.Entries()), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_TRUE(window.Apply({"c", "renamed", 3}));
    EXPECT_EQ(window.Entries()[1].name, "renamed");
    // The window now ends with c 3, a 9. Its last two differ from a window holding only a, but the
    // last one is the same entry.
    EXPECT_TRUE(window.LastDiffer(TopWindow({{"a", "A", 9}}), 2));
    EXPECT_FALSE(window.LastDiffer(TopWindow({{"a", "A", 9}}), 1));
}

TEST(TopWindowTest, BuildingFromManyKeepsOnlyTheBestFive) {
    std::vector<RankingEntry> many;
    // Scores run from 0 to 19 without ties, so the best five are 15 to 19.
    for (int i = 0; i < 20; ++i) many.push_back({"k" + std::to_string(100 + i), "", i});
    const TopWindow window(many);
    ASSERT_EQ(window.Entries().size(), TopWindow::CAPACITY);
    EXPECT_EQ(window.Entries().front().highScore, 15);
    EXPECT_EQ(window.Entries().back().highScore, 19);
}

}  // namespace
}  // namespace server
