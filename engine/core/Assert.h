#pragma once
// Asserts for our own mistakes: a broken invariant of our code (a missing service, wiring out of
// order, an index past a fixed array), never the world's (a bad file, a lost connection: those are
// logged and handled where they enter). RICOCHET_ASSERT(condition, message) is true when the
// condition holds. When it does not, debug and sanitizer builds (where the tests run) write the
// message, the condition and the place to the log and to stderr and abort, so the fault stops at the
// broken invariant; release builds log it as an error and the expression is false, so the caller
// skips what it cannot do and the game goes on:
//     if (!RICOCHET_ASSERT(_spawner, "KVSurrogate woke before its wiring")) return;
// The condition is evaluated once, in every build.
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

inline bool AssertFailed(const char* condition, const char* message, const char* file, int line) {
    Log::Error("{0} (assertion {1} failed at {2}:{3})", message, condition, file, line);
#ifdef RICOCHET_ASSERTS_ABORT
    std::fprintf(stderr, "%s:%d: assertion %s failed: %s\n", file, line, condition, message);
    std::abort();
#else
    return false;
#endif
}

}  // namespace engine

#define RICOCHET_ASSERT(condition, message) \
    (static_cast<bool>(condition) ? true : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
