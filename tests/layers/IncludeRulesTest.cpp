// The tree keeps its layers: first the checker itself on small trees made for each rule, then the
// real tree, where any problem fails the suite with the file and line to fix.
#include "tests/layers/IncludeRules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace layers {
namespace {
namespace fs = std::filesystem;

// A throwaway tree: files written on demand, removed with the fixture.
class SmallTree : public ::testing::Test {
  protected:
    // The process id and the test name keep test processes that run at the same time out of each
    // other's trees.
    fs::path root =
        fs::temp_directory_path() / ("layers-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());

    SmallTree() { fs::create_directories(root); }
    ~SmallTree() override { fs::remove_all(root); }

    // An output stream does not create folders, so the parents are made first. Empty text still
    // leaves an empty file, which is enough for a CMakeLists.txt.
    void Write(const std::string& path, const std::string& text = "") {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    // A library folder and one source file in it that includes what is given.
    void Source(const std::string& file, const std::vector<std::string>& includes) {
        Write(fs::path(file).parent_path().generic_string() + "/CMakeLists.txt");
        std::string text;
        for (const std::string& inc : includes) text += "#include " + inc + "\n";
        Write(file, text);
    }
    std::vector<Include> Scan() const { return ScanTree(root); }
};

// One file with one include, and whether the rule lets it be.
struct IncludeCase {
    const char* file;
    const char* include;
    bool allowed;
};

// The included files are never created, because the layer check reads paths only. The last case
// shows that angle brackets do not get round the rule.
TEST_F(SmallTree, LayersPointOneWay) {
    const IncludeCase cases[] = {
        {"game/core/A.cpp", "\"engine/core/Scene.h\"", true},
        {"engine/core/A.cpp", "\"game/core/StageData.h\"", false},
        {"game/hub/A.cpp", "\"server/store/Store.h\"", false},
        {"game/hub/A.cpp", "\"apps/ricochet/CommandLine.h\"", false},
        {"game/hub/A.cpp", "\"tests/game/core/GameFixture.h\"", false},
        {"server/http/A.cpp", "\"engine/core/Log.h\"", true},
        {"server/http/A.cpp", "\"engine/render/Mesh.h\"", false},
        {"server/http/A.cpp", "\"game/core/StageData.h\"", false},
        {"apps/rankd/main.cpp", "\"server/http/Router.h\"", true},
        {"apps/ricochet/main.cpp", "\"game/scene/GameScene.h\"", true},
        {"tests/game/A.cpp", "\"apps/ricochet/CommandLine.h\"", true},
        {"bench/render/B.cpp", "\"tests/engine/render/DemoRoad.h\"", true},
        {"engine/core/A.cpp", "<game/core/StageData.h>", false},
    };
    for (const IncludeCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        // Without this the files of earlier cases would be scanned again: the third case would
        // also report the second one's engine/core/A.cpp and count two problems. Write makes the
        // root anew.
        fs::remove_all(root);
        Source(c.file, {c.include});
        const std::vector<Problem> problems = LayerProblems(Scan());
        // This has to be an ASSERT, as problems[0] is read below.
        ASSERT_EQ(problems.size(), c.allowed ? 0u : 1u) << Describe(problems);
        if (!c.allowed) {
            EXPECT_EQ(problems[0].file, c.file);
            EXPECT_EQ(problems[0].line, 1);
        }
    }
}

// Besides the libraries, <unistd.h> is refused, since POSIX headers are not in the C++ list. The
// two cases with "imgui.h" differ only in the including layer, which shows that the check is for
// game/ alone.
TEST_F(SmallTree, GameCodeUsesNoThirdPartyHeaderButGlmAndJson) {
    const IncludeCase cases[] = {
        {"game/ui/A.cpp", "<vector>", true},
        {"game/ui/A.cpp", "<glm/vec3.hpp>", true},
        {"game/ui/A.cpp", "<nlohmann/json.hpp>", true},
        {"game/ui/A.cpp", "\"game/ui/Local.h\"", true},
        {"game/ui/A.cpp", "\"Local.h\"", true},  // beside it
        {"game/ui/A.cpp", "<SDL2/SDL.h>", false},
        {"game/ui/A.cpp", "<btBulletDynamicsCommon.h>", false},
        {"game/ui/A.cpp", "\"imgui.h\"", false},
        {"game/ui/A.cpp", "<unistd.h>", false},
        {"game/ui/A.cpp", "<boost/asio.hpp>", false},
        {"engine/ui/A.cpp", "\"imgui.h\"", true},  // the engine is where they are wrapped
    };
    for (const IncludeCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        fs::remove_all(root);
        Source(c.file, {c.include});
        // Written for every case, so "Local.h" is found beside A.cpp, while the quoted "imgui.h"
        // has no such neighbour and is reported.
        Write(fs::path(c.file).parent_path().generic_string() + "/Local.h");
        const std::vector<Problem> problems = ThirdPartyProblems(root, Scan());
        EXPECT_EQ(problems.size(), c.allowed ? 0u : 1u) << Describe(problems);
    }
}

TEST_F(SmallTree, ALoopOfTwoLibrariesIsNamedWithTheIncludesThatMakeIt) {
    Source("game/a/A.cpp", {"\"game/b/B.h\""});
    Source("game/b/B.cpp", {"\"engine/core/Log.h\"", "\"game/a/A.h\""});
    Source("engine/core/Log.cpp", {});
    const std::vector<Problem> problems = CycleProblems(root, Scan());
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    // The libraries are listed in sorted order with a space between them, whichever one the search
    // entered first.
    EXPECT_NE(problems[0].message.find("game/a game/b"), std::string::npos) << problems[0].message;
    EXPECT_NE(problems[0].message.find("game/a/A.cpp:1 includes game/b/B.h"), std::string::npos);
    EXPECT_NE(problems[0].message.find("game/b/B.cpp:2 includes game/a/A.h"), std::string::npos);
    // engine/core is included from the loop but includes nothing back, so neither its name nor the
    // edge to it may appear.
    EXPECT_EQ(problems[0].message.find("engine/core"), std::string::npos);
}

// Three edges must give one problem, not one for each pair or each starting point.
TEST_F(SmallTree, ALongerLoopIsOneProblem) {
    Source("game/a/A.cpp", {"\"game/b/B.h\""});
    Source("game/b/B.cpp", {"\"game/c/C.h\""});
    Source("game/c/C.cpp", {"\"game/a/A.h\""});
    Source("game/d/D.cpp", {"\"game/a/A.h\""});  // hangs off the loop, not in it
    const std::vector<Problem> problems = CycleProblems(root, Scan());
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    // The colon right after game/c proves that game/d is not listed as a member.
    EXPECT_NE(problems[0].message.find("game/a game/b game/c:"), std::string::npos) << problems[0].message;
}

// game/c is reached from game/a both directly and through game/b. Meeting a finished library a
// second time must not count as a loop.
TEST_F(SmallTree, DiamondsAndFoldersInsideALibraryAreNoLoop) {
    Source("game/a/A.cpp", {"\"game/b/B.h\"", "\"game/c/C.h\""});
    Source("game/b/B.cpp", {"\"game/c/C.h\""});
    Source("game/c/C.cpp", {});
    // A subfolder without a CMakeLists.txt belongs to the library above it.
    Source("engine/physics/World.cpp", {"\"engine/physics/detail/Impl.h\""});
    // Write is used here because Source would add a CMakeLists.txt to detail, making it a library
    // of its own and the pair of includes a real loop.
    Write("engine/physics/detail/Impl.cpp", "#include \"engine/physics/World.h\"\n");
    // Tests may include each other's helpers round a loop: they are no library of the game.
    Source("tests/game/a/T.cpp", {"\"tests/game/b/U.h\""});
    // Both folders are libraries that include each other, so only the limit to the source layers
    // keeps this from being reported.
    Source("tests/game/b/U.cpp", {"\"tests/game/a/T.h\""});
    const std::vector<Problem> problems = CycleProblems(root, Scan());
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    EXPECT_EQ(LibraryOf(root, "engine/physics/detail/Impl.cpp"), "engine/physics");
    EXPECT_EQ(LibraryOf(root, "game/ranking/Board.h"), "game/ranking");  // no CMakeLists.txt at all
}

// The SourceTree tests only read this tree, so unlike the small trees it needs no setup or
// removal.
const fs::path SOURCE_ROOT{RICOCHET_SOURCE_DIR};

// Guards the three tests below. A wrong root would give an empty list of includes, and they would
// then pass without having checked anything.
TEST(SourceTree, IsScannedWhole) {
    const std::vector<Include> includes = ScanTree(SOURCE_ROOT);
    EXPECT_GT(includes.size(), 1000u);
    EXPECT_EQ(LibraryOf(SOURCE_ROOT, "game/hub/KVSurrogate.cpp"), "game/hub");
}

TEST(SourceTree, LayersPointOneWay) {
    const std::vector<Problem> problems = LayerProblems(ScanTree(SOURCE_ROOT));
    EXPECT_TRUE(problems.empty()) << Describe(problems);
}

TEST(SourceTree, GameCodeUsesNoThirdPartyHeaderButGlmAndJson) {
    const std::vector<Problem> problems = ThirdPartyProblems(SOURCE_ROOT, ScanTree(SOURCE_ROOT));
    EXPECT_TRUE(problems.empty()) << Describe(problems);
}

// Needs the root as well as the includes, because the CMakeLists.txt files on disk decide where
// one library ends and the next begins.
TEST(SourceTree, NoTwoLibrariesIncludeEachOther) {
    const std::vector<Problem> problems = CycleProblems(SOURCE_ROOT, ScanTree(SOURCE_ROOT));
    EXPECT_TRUE(problems.empty()) << Describe(problems);
}

}  // namespace
}  // namespace layers
