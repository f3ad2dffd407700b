/*
 * Makes one short log line out of a failed call. ServerErrorText picks the best reason it can
 * find, and CleanLogText blanks the secrets, drops control characters and limits the length of any
 * text taken from the peer or the transport.
 */
#include "game/ranking/ServerError.h"

#include <nlohmann/json.hpp>

namespace game {

std::string CleanLogText(std::string_view text, std::initializer_list<std::string_view> secrets) {
    std::string out(text);
    // Secrets go before the cut below, which could otherwise leave the first part of a token that
    // no longer matches.
    for (std::string_view secret : secrets) {
        if (secret.empty()) continue;
        // Resuming 3 further on skips the inserted "***"; otherwise a secret of "*" would match
        // its own replacement forever.
        for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + 3))
            out.replace(at, secret.size(), "***");
    }
    std::string clean;
    clean.reserve(std::min(out.size(), SERVER_ERROR_MAX_CHARS));
    for (char c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        if (clean.size() >= SERVER_ERROR_MAX_CHARS) {
            // Cut at a character's start, not inside one.
            while (!clean.empty() && (static_cast<unsigned char>(clean.back()) & 0xC0) == 0x80)
                clean.pop_back();
            if (!clean.empty() && static_cast<unsigned char>(clean.back()) >= 0xC0) clean.pop_back();
            break;
        }
        clean.push_back(c);
    }
    return clean;
}

std::string ServerErrorText(const engine::HttpResponse& response,
                            std::initializer_list<std::string_view> secrets) {
    if (!response.Answered()) {
        return CleanLogText(std::string(engine::NetErrorName(response.error)) + ": " + response.errorText,
                            secrets);
    }
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    // The contains test must come first: operator[] on a const object requires the key to exist.
    if (body.is_object() && body.contains("error")) {
        const nlohmann::json& error = body["error"];
        if (error.is_string()) return CleanLogText(error.get<std::string>(), secrets);
        if (error.is_object() && error.contains("message") && error["message"].is_string())
            return CleanLogText(error["message"].get<std::string>(), secrets);
    }
    // Reached for a body that is not JSON or has no usable reason: an HTML page with status 503
    // gives "HTTP 503".
    return "HTTP " + std::to_string(response.status);
}

}  // namespace game
