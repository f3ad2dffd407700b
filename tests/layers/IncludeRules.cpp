/*
 * Turns the #include lines of a source tree into a flat list and checks that list against the
 * layering rules. ScanTree comes first, and the three checks each take its result and do not
 * depend on each other. LayerProblems judges by path text alone, while the other two also take the
 * root, because they look on disk for neighbouring headers or CMakeLists.txt files. The
 * preprocessor is not run, so an include inside an inactive #if counts like any other. An empty
 * list of problems means that the rule holds.
 */
#include "tests/layers/IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace layers {
namespace fs = std::filesystem;
namespace {

// The order here is the order of the scan. The same list decides which targets count as paths of
// this repository, so a folder missing from it is neither scanned nor recognised as a target.
const std::vector<std::string> TOP_FOLDERS{"engine", "game", "server", "apps", "tests", "bench", "fuzz"};
// Only these take part in the search for loops; an edge with either end in a test layer is dropped
// there.
const std::set<std::string> SOURCE_LAYERS{"engine", "game", "server", "apps"};
const std::set<std::string> TEST_LAYERS{"tests", "bench", "fuzz"};

// The C++20 standard library, C compatibility headers included.
const std::set<std::string> STANDARD_HEADERS{"algorithm",
                                             "any",
                                             "array",
                                             "atomic",
                                             "barrier",
                                             "bit",
                                             "bitset",
                                             "cassert",
                                             "cctype",
                                             "cerrno",
                                             "cfenv",
                                             "cfloat",
                                             "charconv",
                                             "chrono",
                                             "cinttypes",
                                             "climits",
                                             "clocale",
                                             "cmath",
                                             "codecvt",
                                             "compare",
                                             "complex",
                                             "concepts",
                                             "condition_variable",
                                             "coroutine",
                                             "csetjmp",
                                             "csignal",
                                             "cstdarg",
                                             "cstddef",
                                             "cstdint",
                                             "cstdio",
                                             "cstdlib",
                                             "cstring",
                                             "ctime",
                                             "cuchar",
                                             "cwchar",
                                             "cwctype",
                                             "deque",
                                             "exception",
                                             "execution",
                                             "filesystem",
                                             "format",
                                             "forward_list",
                                             "fstream",
                                             "functional",
                                             "future",
                                             "initializer_list",
                                             "iomanip",
                                             "ios",
                                             "iosfwd",
                                             "iostream",
                                             "istream",
                                             "iterator",
                                             "latch",
                                             "limits",
                                             "list",
                                             "locale",
                                             "map",
                                             "memory",
                                             "memory_resource",
                                             "mutex",
                                             "new",
                                             "numbers",
                                             "numeric",
                                             "optional",
                                             "ostream",
                                             "queue",
                                             "random",
                                             "ranges",
                                             "ratio",
                                             "regex",
                                             "scoped_allocator",
                                             "semaphore",
                                             "set",
                                             "shared_mutex",
                                             "source_location",
                                             "span",
                                             "sstream",
                                             "stack",
                                             "stdexcept",
                                             "stop_token",
                                             "streambuf",
                                             "string",
                                             "string_view",
                                             "syncstream",
                                             "system_error",
                                             "thread",
                                             "tuple",
                                             "type_traits",
                                             "typeindex",
                                             "typeinfo",
                                             "unordered_map",
                                             "unordered_set",
                                             "utility",
                                             "valarray",
                                             "variant",
                                             "vector",
                                             "version"};
// The only third-party headers game code may use.
const std::set<std::string> GAME_THIRD_PARTY{"glm", "nlohmann"};

// Without a slash the whole string comes back, because find gives npos and substr then runs to the
// end: "game/ui/A.cpp" gives "game", "vector" gives "vector".
std::string FirstPart(const std::string& path) {
    return path.substr(0, path.find('/'));
}

// The slash is required as well as the folder name, so a bare header that happens to be called
// "server" is not taken for a path in the tree.
bool IsRepositoryPath(const std::string& target) {
    return std::find(TOP_FOLDERS.begin(), TOP_FOLDERS.end(), FirstPart(target)) != TOP_FOLDERS.end() &&
           target.find('/') != std::string::npos;
}

// The comparison is exact, so files with another ending, or the same one in capitals, are not
// scanned.
bool IsSourceFile(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// A quoted include is looked up beside the including file: "Local.h" in game/ui/A.cpp is tried as
// game/ui/Local.h under root. Angled includes do not get this lookup.
bool IsOwnFolderHeader(const fs::path& root, const Include& inc) {
    return !inc.angled && fs::exists(root / fs::path(inc.file).parent_path() / inc.target);
}

// The order of the tests matters. The test layers are let through first, so the next line refuses
// test files to the source layers only, apps included. After that apps may reach whatever is left.
bool LayerMayInclude(const std::string& from, const std::string& target) {
    const std::string to = FirstPart(target);
    if (TEST_LAYERS.count(from)) return true;
    if (TEST_LAYERS.count(to)) return false;
    if (from == "engine") return to == "engine";
    if (from == "game") return to == "game" || to == "engine";
    // The prefix ends in a slash, so a sibling such as engine/corelib/ would not pass as
    // engine/core/.
    if (from == "server") return to == "server" || target.rfind("engine/core/", 0) == 0;
    return from == "apps";
}

// Call this only for an include that LayerMayInclude has refused. An include from apps is refused
// only for a test target, which the first line handles, so the last return is left for server. A
// change to the rules there needs the same change here.
std::string LayerRule(const std::string& from, const std::string& target) {
    if (TEST_LAYERS.count(FirstPart(target))) return "only tests/, bench/ and fuzz/ include their files";
    if (from == "engine") return "engine/ includes only engine/";
    if (from == "game") return "game/ includes only game/ and engine/";
    return "server/ includes only server/ and engine/core/";
}

// `#include <x>` or `#include "x"`, spaces allowed around the `#`: the target and its brackets.
bool ParseInclude(const std::string& text, std::string& target, bool& angled) {
    // The first character that is not blank must be the `#`, so a line that starts with `//` is
    // not an include.
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos || text[i] != '#') return false;
    i = text.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || text.compare(i, 7, "include") != 0) return false;
    // Whatever follows the seven letters of "include" must be a bracket or a quote after optional
    // blanks. This turns away longer words such as include_next and includes that name a macro.
    i = text.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (text[i] != '<' && text[i] != '"')) return false;
    angled = text[i] == '<';
    // The closing mark must match the opening one, and text after it, such as a trailing comment,
    // is ignored. The target is assigned only once the mark is found; callers read both outputs
    // only when the result is true.
    const size_t end = text.find(angled ? '>' : '"', i + 1);
    if (end == std::string::npos) return false;
    target = text.substr(i + 1, end - i - 1);
    return true;
}

}  // namespace

std::vector<Include> ScanTree(const fs::path& root) {
    std::vector<Include> out;
    for (const std::string& top : TOP_FOLDERS) {
        // Iterating over a missing folder would throw, and a tree need not have all the top
        // folders.
        if (!fs::is_directory(root / top)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
            if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
        // Directory iteration has no fixed order. Sorting keeps the reports stable, and also the
        // choice of the include that stands for an edge in CycleProblems.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            std::ifstream in(path);
            std::string text, target;
            bool angled = false;
            // Paths are stored with forward slashes, relative to root, because FirstPart and the
            // rules split and compare them in that form.
            for (int number = 1; std::getline(in, text); ++number)
                if (ParseInclude(text, target, angled))
                    out.push_back({fs::relative(path, root).generic_string(), number, target, angled});
        }
    }
    return out;
}

// Walks from the file's folder upwards and stops at the first CMakeLists.txt, which makes the
// deepest one win. The walk ends before root itself, so a CMakeLists.txt there does not turn the
// whole tree into one library. The path must not be empty, since the fallback reads its first
// part.
std::string LibraryOf(const fs::path& root, const std::string& file) {
    const fs::path rel(file);
    for (fs::path dir = rel.parent_path(); !dir.empty(); dir = dir.parent_path())
        if (fs::exists(root / dir / "CMakeLists.txt")) return dir.generic_string();
    // No library folder above: the top two folders (game/ranking/X.h -> game/ranking).
    auto it = rel.begin();
    fs::path lib = *it++;
    // The second part is added only if something follows it, so that a file name is never taken
    // for a folder: game/X.h belongs to "game".
    if (it != rel.end() && std::next(it) != rel.end()) lib /= *it;
    return lib.generic_string();
}

std::vector<Problem> LayerProblems(const std::vector<Include>& includes) {
    std::vector<Problem> out;
    for (const Include& inc : includes) {
        // Brackets play no part here: an angled include of a repository path is held to the same
        // rule as a quoted one.
        if (!IsRepositoryPath(inc.target)) continue;
        const std::string from = FirstPart(inc.file);
        if (LayerMayInclude(from, inc.target)) continue;
        out.push_back({inc.file, inc.line, "includes " + inc.target + ": " + LayerRule(from, inc.target)});
    }
    return out;
}

std::vector<Problem> ThirdPartyProblems(const fs::path& root, const std::vector<Include>& includes) {
    std::vector<Problem> out;
    for (const Include& inc : includes) {
        if (FirstPart(inc.file) != "game") continue;
        // Repository paths are left to LayerProblems, so one include is not reported by both
        // checks.
        if (IsRepositoryPath(inc.target) || IsOwnFolderHeader(root, inc)) continue;
        // Standard headers must match in full, third-party ones by their first folder:
        // "glm/vec3.hpp" passes through "glm". Both must be angled, so a quoted name passes only
        // if the header lies beside the file.
        if (inc.angled &&
            (STANDARD_HEADERS.count(inc.target) || GAME_THIRD_PARTY.count(FirstPart(inc.target))))
            continue;
        out.push_back({inc.file, inc.line,
                       "includes " + inc.target +
                           ": game code uses only the standard library, glm and nlohmann-json; the engine "
                           "wraps the rest"});
    }
    return out;
}

std::vector<Problem> CycleProblems(const fs::path& root, const std::vector<Include>& includes) {
    // One include for each edge between two libraries of the source layers.
    std::map<std::string, std::map<std::string, const Include*>> edges;
    for (const Include& inc : includes) {
        if (!IsRepositoryPath(inc.target) || !SOURCE_LAYERS.count(FirstPart(inc.file)) ||
            !SOURCE_LAYERS.count(FirstPart(inc.target)))
            continue;
        const std::string from = LibraryOf(root, inc.file), to = LibraryOf(root, inc.target);
        // emplace keeps the first include found for a pair and ignores later ones. The stored
        // pointers lead into the caller's vector, which must stay unchanged while this function
        // runs.
        if (from != to) edges[from].emplace(to, &inc);
    }
    std::set<std::string> nodes;
    for (const auto& [from, tos] : edges) {
        nodes.insert(from);
        for (const auto& entry : tos) nodes.insert(entry.first);
    }

    // Tarjan's strongly connected components; any with two or more libraries is a loop.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> loops;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        // index is the order of the first visit, and low the smallest index known to be reachable
        // through the libraries still on the stack. For a -> b -> c -> a the indexes are 0, 1, 2;
        // c finds a on the stack, and low becomes 0 for all three.
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        // edges[v] adds an empty entry for a library without outgoing edges. That is harmless
        // during the recursion, because inserting into a std::map leaves its references and
        // iterators valid.
        for (const auto& entry : edges[v]) {
            const std::string& w = entry.first;
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                // A visited library that has left the stack belongs to a finished component and
                // cannot lead back to v, so it must not lower low[v].
                low[v] = std::min(low[v], index[w]);
            }
        }
        // Only the library visited first in its component keeps low equal to index. It then pops
        // everything down to itself, which is exactly that component.
        if (low[v] != index[v]) return;
        std::vector<std::string> component;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            component.push_back(w);
        } while (w != v);
        // A component of one is no loop, as edges from a library to itself were never stored.
        if (component.size() > 1) loops.push_back(component);
    };
    for (const std::string& v : nodes)
        if (!index.count(v)) visit(v);

    std::vector<Problem> out;
    // Loops that share a library fall into one component and give one problem. The message lists
    // every stored edge between its members, in sorted order.
    for (std::vector<std::string>& loop : loops) {
        std::sort(loop.begin(), loop.end());
        const std::set<std::string> members(loop.begin(), loop.end());
        std::ostringstream message;
        message << "include loop between";
        for (const std::string& lib : loop) message << ' ' << lib;
        message << ':';
        for (const std::string& from : loop)
            for (const auto& [to, inc] : edges[from])
                if (members.count(to))
                    message << "\n    " << inc->file << ':' << inc->line << " includes " << inc->target;
        out.push_back({loop.front(), 0, message.str()});
    }
    return out;
}

std::string Describe(const std::vector<Problem>& problems) {
    std::ostringstream out;
    for (const Problem& p : problems) out << p.file << ':' << p.line << ": " << p.message << '\n';
    return out.str();
}

}  // namespace layers
