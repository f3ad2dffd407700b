// Which file a target names, from its text alone: folders get their index, the query is ignored,
// and every spelling of a way out is refused before the disk is touched.
#include "server/static/StaticPath.h"

#include <gtest/gtest.h>

namespace server::files {
namespace {

struct PathCase {
    const char* target;
    PathVerdict verdict;
    const char* relative;  // for File
};

TEST(StaticPathTest, TargetsNameFilesOrAreRefused) {
    const PathCase cases[] = {
        {"/", PathVerdict::File, "index.html"},
        {"/?seed=3&autoplay", PathVerdict::File, "index.html"},
        {"/ricochet.wasm", PathVerdict::File, "ricochet.wasm"},
        {"/docs/", PathVerdict::File, "docs/index.html"},
        {"/docs/a%20b.png?v=2", PathVerdict::File, "docs/a b.png"},
        {"/a%2Fb.js", PathVerdict::File, "a/b.js"},        // one file, however its separator is spelled
        {"/%252e%252e/x", PathVerdict::File, "%2e%2e/x"},  // decoded once, never twice
        {"/.git/config", PathVerdict::Hidden, ""},
        {"/docs/.env", PathVerdict::Hidden, ""},
        {"/..", PathVerdict::BadPath, ""},
        {"/../x", PathVerdict::BadPath, ""},
        {"/a/./b", PathVerdict::BadPath, ""},
        {"/a/../b", PathVerdict::BadPath, ""},
        {"/%2e%2e/x", PathVerdict::BadPath, ""},
        {"/%2E%2e%2fx", PathVerdict::BadPath, ""},
        {"/a%2f..%2fb", PathVerdict::BadPath, ""},
        {"/a%00.html", PathVerdict::BadPath, ""},
        {"/a%0a.html", PathVerdict::BadPath, ""},
        {"/..%5cx", PathVerdict::BadPath, ""},
        {"/a\\b", PathVerdict::BadPath, ""},
        {"//etc/passwd", PathVerdict::BadPath, ""},
        {"/a//b", PathVerdict::BadPath, ""},
        {"/a%zz", PathVerdict::BadPath, ""},
        {"/a#b", PathVerdict::BadPath, ""},
        {"", PathVerdict::BadPath, ""},
        {"index.html", PathVerdict::BadPath, ""},
        {"http://127.0.0.1/index.html", PathVerdict::BadPath, ""},
    };
    for (const PathCase& c : cases) {
        const StaticPath path = ParseStaticPath(c.target);
        EXPECT_EQ(path.verdict, c.verdict) << c.target;
        if (c.verdict == PathVerdict::File) {
            EXPECT_EQ(path.relative, c.relative) << c.target;
        }
    }
}

}  // namespace
}  // namespace server::files
