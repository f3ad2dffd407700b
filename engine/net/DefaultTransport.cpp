/*
 * The platform macro picks the transport at compile time; each call makes a new instance, shared
 * by its holders.
 */
#include "engine/net/DefaultTransport.h"

#ifdef __EMSCRIPTEN__
#include "engine/net/FetchTransport.h"
#else
#include "engine/net/CurlTransport.h"
#endif

namespace engine {

std::shared_ptr<HttpTransport> MakeDefaultTransport() {
#ifdef __EMSCRIPTEN__
    return std::make_shared<FetchTransport>();
#else
    return std::make_shared<CurlTransport>();
#endif
}

}  // namespace engine
