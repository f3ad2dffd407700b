/*
 * Checks the two edits that keep a local JSON tree in step with a remote one: put replaces what is
 * at a path, and patch sets several children below it. A table gives the tree before, the edit and
 * the tree after, and one test body runs every row. A last test covers edits that must be refused
 * without leaving the tree half changed.
 */
#include "game/ranking/JsonTree.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using nlohmann::json;

// The JSON fields are held as text and parsed in the test body. A path may start with a slash or
// not, as the "a/HighScore" row shows.
struct TreeCase {
    const char* name;
    const char* before;
    const char* kind;  // "put" or "patch"
    const char* path;
    const char* data;
    const char* after;
};

class TreeChanges : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeChanges, LeaveTheTreeTheServiceDescribes) {
    const TreeCase& c = GetParam();
    json tree = json::parse(c.before);
    const json data = json::parse(c.data);
    // Any kind other than "put" runs as a patch, so a misspelt kind in a row would not be noticed
    // here.
    const bool ok =
        std::string(c.kind) == "put" ? PutAtPath(tree, c.path, data) : PatchAtPath(tree, c.path, data);
    EXPECT_TRUE(ok);
    EXPECT_EQ(tree, json::parse(c.after));
}

// Null means removal, and a parent left empty goes too: clearing /a/HighScore drops a, and when a
// was the only child the whole tree becomes null. Removing /b/c where b is absent must not create
// b. A patch key may itself be a path: "a/y" adds y beside x instead of replacing a.
INSTANTIATE_TEST_SUITE_P(
    Frames, TreeChanges,
    testing::Values(
        TreeCase{"PutAtRootReplacesAll", R"({"a":{"HighScore":1}})", "put", "/", R"({"b":{"HighScore":2}})",
                 R"({"b":{"HighScore":2}})"},
        TreeCase{"PutNullAtRootEmpties", R"({"a":1})", "put", "/", "null", "null"},
        TreeCase{"PutAtChildAddsIt", R"({"a":{"HighScore":1}})", "put", "/b", R"({"HighScore":2})",
                 R"({"a":{"HighScore":1},"b":{"HighScore":2}})"},
        TreeCase{"PutIntoNothingMakesTheParents", "null", "put", "/a/HighScore", "5",
                 R"({"a":{"HighScore":5}})"},
        TreeCase{"PutAtGrandchildKeepsSiblings", R"({"a":{"HighScore":1,"Name":"x"}})", "put", "/a/HighScore",
                 "9", R"({"a":{"HighScore":9,"Name":"x"}})"},
        TreeCase{"PutNullRemovesAndPrunesEmptyParents", R"({"a":{"HighScore":1},"b":{"HighScore":2}})", "put",
                 "/a/HighScore", "null", R"({"b":{"HighScore":2}})"},
        TreeCase{"PutNullOfTheLastLeavesNothing", R"({"a":{"HighScore":1}})", "put", "a/HighScore", "null",
                 "null"},
        TreeCase{"PutNullOfWhatIsNotThereChangesNothing", R"({"a":1})", "put", "/b/c", "null", R"({"a":1})"},
        TreeCase{"PutThroughALeafReplacesIt", R"({"a":1})", "put", "/a/b", "2", R"({"a":{"b":2}})"},
        TreeCase{"PatchMergesChildren", R"({"a":{"HighScore":1,"Name":"x"}})", "patch", "/a",
                 R"({"HighScore":3})", R"({"a":{"HighScore":3,"Name":"x"}})"},
        TreeCase{"PatchAtRootAddsAndRemoves", R"({"a":1,"b":2})", "patch", "/", R"({"a":null,"c":3})",
                 R"({"b":2,"c":3})"},
        TreeCase{"PatchKeysArePaths", R"({"a":{"x":1}})", "patch", "/", R"({"a/y":2})",
                 R"({"a":{"x":1,"y":2}})"}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

// A patch must be an object, and a path of 40 steps is too deep.
TEST(JsonTree, RefusesWhatItCannotApplyAndChangesNothing) {
    json tree = json::parse(R"({"a":1})");
    EXPECT_FALSE(PatchAtPath(tree, "/", json::array({1, 2})));
    EXPECT_FALSE(PatchAtPath(tree, "/", 5));
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "/k";
    EXPECT_FALSE(PutAtPath(tree, deep, 1));
    // One key is fine and the other too deep. Keys are visited in sorted order, so "b" comes
    // first; it must still be absent afterwards, which means the whole patch has to be checked
    // before any of it is applied.
    EXPECT_FALSE(PatchAtPath(tree, "/", json{{"b", 1}, {deep.substr(1), 2}}));
    EXPECT_EQ(tree, json::parse(R"({"a":1})"));
}

}  // namespace
}  // namespace game
