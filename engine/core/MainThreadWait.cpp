/*
 * Answers by platform at compile time: false under Emscripten, true elsewhere.
 */
#include "engine/core/MainThreadWait.h"

namespace engine {

bool MainThreadMayWait() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

}  // namespace engine
