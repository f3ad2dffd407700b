#pragma once
// The layering of the source tree, checked from its #include lines. A folder that holds a
// CMakeLists.txt is a library; a file belongs to the deepest such folder above it (or, where there
// is none, to its top two folders: game/ranking). The rules:
//   - layers point one way: apps -> game -> engine, apps -> server; server may use engine/core only;
//     tests/, bench/ and fuzz/ may include anything, and nothing else includes them;
//   - game/ includes no third-party header but glm and nlohmann-json (the standard library aside);
//   - no two libraries of engine/, game/, server/ or apps/ include each other, directly or round a loop.
// Reading only: the tree is never changed.
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

struct Include {
    std::string file;    // the including file, relative to the root ("game/hub/KVSurrogate.cpp")
    int line = 0;        // 1-based
    std::string target;  // as written ("game/run/IKVSurrogate.h", "glm/vec3.hpp")
    bool angled = false;
};

struct Problem {
    std::string file;
    int line = 0;
    std::string message;
};

// Every #include of the .h/.hpp/.cpp/.cc files under the top folders of root that exist.
std::vector<Include> ScanTree(const std::filesystem::path& root);

// The library a file (or a repository path) belongs to, as a folder relative to root.
std::string LibraryOf(const std::filesystem::path& root, const std::string& file);

// One problem per forbidden include.
std::vector<Problem> LayerProblems(const std::vector<Include>& includes);
std::vector<Problem> ThirdPartyProblems(const std::filesystem::path& root,
                                        const std::vector<Include>& includes);
// One problem per loop of libraries, naming the loop ("game/a -> game/b -> game/a") and one include
// of each step.
std::vector<Problem> CycleProblems(const std::filesystem::path& root, const std::vector<Include>& includes);

std::string Describe(const std::vector<Problem>& problems);

}  // namespace layers
