/*
 * Lets pages of the listed origins read the answers of another handler. CanonicalOrigin turns a
 * written origin into the spelling that Allowed later compares byte for byte. Handle answers a
 * listed origin's preflight itself and passes other requests to the inner handler with a wrapped
 * answer, which adds the cross-origin headers on the way back. Event streams get them too, since
 * their response headers go out ahead of the frames.
 */
#include "server/http/CorsHandler.h"

#include <algorithm>
#include <cctype>

namespace server::http {

namespace bhttp = boost::beast::http;

namespace {

bool IsHostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// Adds token to the Vary list of response unless it is there.
void AddVary(Response& response, std::string_view token) {
    const auto existing = response.find(bhttp::field::vary);
    if (existing == response.end()) {
        response.set(bhttp::field::vary, token);
        return;
    }
    // An existing list is extended, not replaced: "Accept" becomes "Accept, Origin".
    const std::string value(existing->value());
    if (value.find(token) != std::string::npos) return;
    response.set(bhttp::field::vary, value + ", " + std::string(token));
}

}  // namespace

std::optional<std::string> CanonicalOrigin(std::string_view origin) {
    std::string text(origin);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // rest, host and port are views into text, so text must stay unchanged until canonical is
    // built.
    std::string_view rest(text);
    std::string_view scheme;
    for (std::string_view s : {"http://", "https://"}) {
        if (rest.starts_with(s)) scheme = s;
    }
    if (scheme.empty()) return std::nullopt;
    rest.remove_prefix(scheme.size());
    size_t hostEnd = 0;
    // A bracketed address keeps its brackets in the host: in "[::1]:8080" the closing one is at 4,
    // hostEnd becomes 5 and ":8080" is left as the port.
    if (rest.starts_with('[')) {
        hostEnd = rest.find(']');
        if (hostEnd == std::string_view::npos || hostEnd == 1) return std::nullopt;
        for (char c : rest.substr(1, hostEnd - 1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return std::nullopt;
        }
        ++hostEnd;
    } else {
        while (hostEnd < rest.size() && IsHostCharacter(rest[hostEnd])) ++hostEnd;
        if (hostEnd == 0) return std::nullopt;
    }
    const std::string_view host = rest.substr(0, hostEnd);
    std::string_view port = rest.substr(hostEnd);
    if (!port.empty()) {
        // A colon and one to five characters, so number cannot pass 99999 and the range check
        // below sees no overflow.
        if (port.front() != ':' || port.size() < 2 || port.size() > 6) return std::nullopt;
        port.remove_prefix(1);
        long number = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) return std::nullopt;
        // A browser leaves the scheme's own port out of the origin it sends.
        if ((scheme == "http://" && number == 80) || (scheme == "https://" && number == 443)) port = {};
    }
    std::string canonical;
    canonical.reserve(scheme.size() + host.size() + 1 + port.size());
    canonical.append(scheme).append(host);
    if (!port.empty()) canonical.append(1, ':').append(port);
    return canonical;
}

CorsHandler::CorsHandler(std::vector<std::string> origins, HttpHandler& inner)
    : _origins(std::move(origins)), _inner(inner) {}

// The result points into _origins; it is null when the request has no Origin or an unlisted one.
const std::string* CorsHandler::Allowed(const Request& request) const {
    const auto origin = request.find(bhttp::field::origin);
    if (origin == request.end()) return nullptr;
    // Compared as sent: a browser sends the canonical form, and anything else is no browser's.
    const auto it = std::find(_origins.begin(), _origins.end(), origin->value());
    return it == _origins.end() ? nullptr : &*it;
}

void CorsHandler::Handle(Request& request, const std::string& remoteAddress, Answer answer) {
    const std::string* origin = Allowed(request);
    // An OPTIONS request without the requested method is no preflight and goes to the inner
    // handler, as does a preflight from an unlisted origin.
    const bool preflight = request.method() == bhttp::verb::options &&
                           request.find(bhttp::field::access_control_request_method) != request.end();
    if (origin && preflight) {
        Reply reply;
        reply.response.result(bhttp::status::no_content);
        reply.response.set(bhttp::field::access_control_allow_origin, *origin);
        reply.response.set(bhttp::field::access_control_allow_methods, ALLOWED_METHODS);
        reply.response.set(bhttp::field::access_control_allow_headers, ALLOWED_HEADERS);
        reply.response.set(bhttp::field::access_control_max_age, std::to_string(PREFLIGHT_MAX_AGE_SECONDS));
        reply.response.set(bhttp::field::vary, "Origin");
        return answer(std::move(reply));
    }
    // Every answer depends on the origin once some are allowed: a shared cache must keep them apart.
    std::optional<std::string> allow;
    // Copied into the callback, because the answer may come after Handle has returned and from
    // another thread.
    if (origin) allow = *origin;
    _inner.Handle(request, remoteAddress, [answer = std::move(answer), allow](Reply reply) {
        if (allow) reply.response.set(bhttp::field::access_control_allow_origin, *allow);
        AddVary(reply.response, "Origin");
        answer(std::move(reply));
    });
}

}  // namespace server::http
