#pragma once
// Cross-origin access for the pages of a few named origins (a game page served elsewhere than the
// ranking): answers their preflights and marks the answers they may read; every other origin gets
// answers without any Access-Control header, so its pages cannot read them. Sits in front of the
// handler that serves the routes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http/HttpHandler.h"

namespace server::http {

// "scheme://host[:port]" as a browser sends it in Origin (lower case, no default port), or nothing
// when origin is not one (a path, a user, a wildcard, "null").
std::optional<std::string> CanonicalOrigin(std::string_view origin);

class CorsHandler final : public HttpHandler {
  public:
    // What a preflight allows: the methods and request headers the game's client uses (its JSON
    // and form bodies, the event stream's Accept and Cache-Control, a reconnecting Last-Event-ID).
    static constexpr const char* ALLOWED_METHODS = "GET, HEAD, POST, PATCH";
    static constexpr const char* ALLOWED_HEADERS = "Content-Type, Accept, Cache-Control, Last-Event-ID";
    static constexpr int PREFLIGHT_MAX_AGE_SECONDS = 600;

    // origins in CanonicalOrigin's form; inner outlives this handler.
    CorsHandler(std::vector<std::string> origins, HttpHandler& inner);

    void Handle(Request& request, const std::string& remoteAddress, Answer answer) override;

  private:
    const std::string* Allowed(const Request& request) const;

    std::vector<std::string> _origins;
    HttpHandler& _inner;
};

}  // namespace server::http
