#pragma once
// The transport of the platform the game runs on: CurlTransport (libcurl on a worker thread) on the
// desktop, FetchTransport (the browser's fetch, handlers on the page's main thread) in the web
// build. Callers see only HttpTransport, so the game's code is the same on both.
#include <memory>

#include "engine/net/HttpTransport.h"

namespace engine {

std::shared_ptr<HttpTransport> MakeDefaultTransport();

}  // namespace engine
