/*
 * Records where allocations come from while armed, then names and prints the call chains. A caller
 * brackets a frame with Arm and either Keep or Drop: Record fills the frame buffer, Keep merges it
 * into the table of distinct stacks through Find, and Drop empties it. The thread-local t_armed
 * leads the static Record to the armed object, so one object at a time records on a thread. Naming
 * waits until Print, because Symbolize allocates and starts processes.
 */
#include "bench/support/AllocationStacks.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {
namespace {

// Per thread, so an allocation on another thread never lands in the main thread's frame.
thread_local AllocationStacks* t_armed = nullptr;
thread_local bool t_taking = false;  // the unwinder may allocate the first time: never recurse

// Frames of the counter itself, cut from the top of every printed stack.
bool IsCounterFrame(const std::string& function) {
    // The first two names are matched at the start. The counter's helpers sit in an unnamed
    // namespace, which puts a prefix before their names, so those are searched for anywhere in the
    // text.
    return function.rfind("operator new", 0) == 0 || function.rfind("bench::AllocationStacks", 0) == 0 ||
           function.find("CountAllocation") != std::string::npos ||
           function.find("Counted") != std::string::npos;
}

// Without line tables addr2line still names the function, followed by " at ??:?" or " at ??:0".
void StripUnknownPlace(std::string& text) {
    for (const char* unknown : {" at ??:?", " at ??:0"}) {
        const size_t n = std::strlen(unknown);
        if (text.size() >= n && text.compare(text.size() - n, n, unknown) == 0) text.resize(text.size() - n);
    }
}

// Library types spelled out in full make a stack unreadable; the usual short names instead.
void Shorten(std::string& text) {
    // Order matters: the full string type contains "std::__cxx11::", so shortening that prefix
    // first would keep the longer entry from ever matching.
    static const std::pair<const char*, const char*> SHORT[] = {
        {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"},
        {"glm::vec<3, float, (glm::qualifier)0>", "glm::vec3"},
        {"std::__cxx11::", "std::"},
    };
    for (const auto& [longName, shortName] : SHORT)
        for (size_t at = text.find(longName); at != std::string::npos; at = text.find(longName, at))
            text.replace(at, std::strlen(longName), shortName);
    constexpr size_t WIDTH = 200;
    // Cuts to 197 characters plus three dots, 200 in all.
    if (text.size() > WIDTH) text = text.substr(0, WIDTH - 3) + "...";
}

// "function at file:line" (or "function" without line tables) for every address, through one
// addr2line per module. Runs after the recording, so it may allocate freely.
std::map<void*, std::vector<std::string>> Symbolize(const std::vector<void*>& addresses) {
    std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byModule;
    std::map<void*, std::vector<std::string>> names;
    for (void* address : addresses) {
        Dl_info info{};
        // A return address points past its call: look up the call itself. Offsets from the
        // module's start are what addr2line takes for shared objects and position-independent
        // executables (what the toolchain here builds).
        void* call = static_cast<char*>(address) - 1;
        if (dladdr(call, &info) && info.dli_fname && info.dli_fbase) {
            // The original address stays the key, since Print looks names up by it; only the
            // offset uses the call. A return address of 0x5010 in a module loaded at 0x4000 gives
            // 0x100f.
            byModule[info.dli_fname].push_back(
                {address, reinterpret_cast<uintptr_t>(call) - reinterpret_cast<uintptr_t>(info.dli_fbase)});
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "%p", address);
            // An address in no known module is named by its own number, so it still has an entry
            // for Print to find.
            names[address] = {text};
        }
    }
    for (const auto& [module, entries] : byModule) {
        // The options ask for function names, demangled, with inlined callers, one line per place.
        std::string command = "addr2line -f -C -i -p -e '" + module + "'";
        for (const auto& entry : entries) {
            char offset[32];
            std::snprintf(offset, sizeof offset, " 0x%lx", static_cast<unsigned long>(entry.second));
            command += offset;
        }
        std::FILE* pipe = ::popen(command.c_str(), "r");
        size_t next = 0;
        char line[4096];
        while (pipe && std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            const bool inlinedBy = text.rfind(" (inlined by) ", 0) == 0;
            // Answers come in the order of the offsets. A plain line starts the next address,
            // while an "(inlined by)" line adds an outer caller to the address just answered,
            // hence next - 1. The 14 characters erased are that marker with its spaces.
            if (inlinedBy && next > 0) {
                text.erase(0, 14);
                StripUnknownPlace(text);
                Shorten(text);
                names[entries[next - 1].first].push_back(text);
            } else if (next < entries.size()) {
                StripUnknownPlace(text);
                Shorten(text);
                names[entries[next++].first] = {text};
            }
        }
        if (pipe) ::pclose(pipe);
        // If the tool could not run or stopped early, the remaining addresses take the module's
        // path, which keeps the lookup in Print from throwing.
        for (; next < entries.size(); ++next) names[entries[next].first] = {module};
    }
    return names;
}

}  // namespace

AllocationStacks::AllocationStacks() {
    Stack warmUp;
    Take(warmUp);
}

AllocationStacks::~AllocationStacks() {
    // Clears the pointer only if it is this object's, so Record cannot reach a destroyed object
    // and another armed one stays armed.
    if (t_armed == this) t_armed = nullptr;
}

// Arming again discards stacks not yet kept, and takes over from any other object armed on this
// thread.
void AllocationStacks::Arm() {
    _frameCount = 0;
    _frameOverflow = 0;
    t_armed = this;
}

void AllocationStacks::Keep(int frameNumber) {
    // Disarmed before the buffer is read, so nothing can be added to it during the merge.
    t_armed = nullptr;
    for (int i = 0; i < _frameCount; ++i) {
        Site* site = Find(_frame[i]);
        if (!site) {
            ++_unplaced;
            continue;
        }
        // Find hands back a new site with a count of 0, which marks this as its first frame. The
        // last frame is simply overwritten, so frames must be kept in rising order: 12 then 40
        // reads as 12 to 40.
        if (site->allocations++ == 0) site->firstFrame = frameNumber;
        site->lastFrame = frameNumber;
    }
    _unplaced += _frameOverflow;
    _frameCount = 0;
    _frameOverflow = 0;
}

void AllocationStacks::Drop() {
    t_armed = nullptr;
    _frameCount = 0;
    _frameOverflow = 0;
}

void AllocationStacks::Record() {
    AllocationStacks* self = t_armed;
    // t_taking covers an allocation made while a stack is being taken: it returns here instead of
    // recursing.
    if (!self || t_taking) return;
    t_taking = true;
    // With 600 allocations in a frame, 512 get a stack and 88 are only counted.
    if (self->_frameCount < FRAME_CAPACITY) {
        self->Take(self->_frame[self->_frameCount++]);
    } else {
        ++self->_frameOverflow;
    }
    t_taking = false;
}

void AllocationStacks::Take(Stack& stack) {
    // Keeps at most the DEPTH innermost addresses; outer callers beyond that are lost. Entries
    // past depth are never written, so readers must stop at depth.
    stack.depth = ::backtrace(stack.frames, DEPTH);
}

AllocationStacks::Site* AllocationStacks::Find(const Stack& stack) {
    for (int i = 0; i < _siteCount; ++i) {
        const Stack& known = _sites[i].stack;
        // Depth is compared first, so only filled entries are read and a stack never equals a
        // longer one that begins the same way.
        if (known.depth == stack.depth && std::equal(stack.frames, stack.frames + stack.depth, known.frames))
            return &_sites[i];
    }
    // A full table still matches known stacks; only new ones get null, which Keep counts as
    // unplaced.
    if (_siteCount == DISTINCT) return nullptr;
    Site& site = _sites[_siteCount++];
    site.stack = stack;
    return &site;
}

void AllocationStacks::Print(std::FILE* out, const char* indent) const {
    std::vector<void*> addresses;
    for (int i = 0; i < _siteCount; ++i)
        addresses.insert(addresses.end(), _sites[i].stack.frames,
                         _sites[i].stack.frames + _sites[i].stack.depth);
    std::sort(addresses.begin(), addresses.end());
    // Stacks share most of their outer callers, so removing repeats has each address looked up
    // once.
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const auto names = Symbolize(addresses);

    // Two call sites in one function read the same once named: shown as one stack.
    struct Shown {
        std::string calls;
        uint64_t allocations = 0;
        int firstFrame = 0;
        int lastFrame = 0;
    };
    std::vector<Shown> shown;
    constexpr int DEPTH_SHOWN = 10;  // calls printed per stack, from the allocation outwards
    for (int i = 0; i < _siteCount; ++i) {
        const Site& site = _sites[i];
        std::string calls;
        int depth = 0;
        // Counter frames are skipped only at the top of a stack; after the first other function,
        // nothing is filtered.
        bool inCounter = true;
        for (int f = 0; f < site.stack.depth && depth < DEPTH_SHOWN; ++f) {
            const std::vector<std::string>& named = names.at(site.stack.frames[f]);
            if (inCounter && IsCounterFrame(named.front())) continue;
            inCounter = false;
            // Inlined functions count towards the ten shown, so one address can use up several
            // lines.
            for (size_t n = 0; n < named.size() && depth < DEPTH_SHOWN; ++n, ++depth)
                calls += std::string(indent) + "  " + named[n] + "\n";
            // What lies outside main is process start-up and tells nothing about the allocation.
            if (named.front().rfind("main", 0) == 0) break;
        }
        // Compares the finished text, so stacks that differ only below the ten printed lines merge
        // as well. Their counts add up and the frame range widens to cover both.
        auto same =
            std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.calls == calls; });
        if (same == shown.end()) {
            shown.push_back({calls, site.allocations, site.firstFrame, site.lastFrame});
        } else {
            same->allocations += site.allocations;
            same->firstFrame = std::min(same->firstFrame, site.firstFrame);
            same->lastFrame = std::max(same->lastFrame, site.lastFrame);
        }
    }
    // Stable, so stacks with equal counts stay in the order they were first kept.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b) { return a.allocations > b.allocations; });
    for (const Shown& s : shown) {
        std::fprintf(out, "%s%llu allocations, frames %d to %d:\n%s", indent,
                     static_cast<unsigned long long>(s.allocations), s.firstFrame, s.lastFrame,
                     s.calls.c_str());
    }
    if (_unplaced)
        std::fprintf(out, "%s%llu allocations without a stack (buffers full)\n", indent,
                     static_cast<unsigned long long>(_unplaced));
}

}  // namespace bench
