/*
 * Rewrites the query of a request target pair by pair for the log, leaving the path, the order of
 * the pairs and the values of other keys as they came.
 */
#include "server/http/RedactedTarget.h"

namespace server::http {

std::string RedactedTarget(std::string_view target, std::initializer_list<std::string_view> secretKeys) {
    const size_t question = target.find('?');
    if (question == std::string_view::npos) return std::string(target);
    std::string out(target.substr(0, question + 1));
    std::string_view query = target.substr(question + 1);
    bool first = true;
    while (true) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (!first) out += '&';
        first = false;
        // Without '=' the whole pair becomes the key, so a bare "auth" is still matched and comes
        // out as "auth=...".
        const size_t eq = pair.find('=');
        const std::string_view key = pair.substr(0, eq);
        // A key spelt with escapes might decode to a secret one: its value is blanked too.
        bool secret = key.find('%') != std::string_view::npos;
        for (std::string_view s : secretKeys) secret = secret || key == s;
        if (secret) {
            out += key;
            out += "=...";
        } else {
            out += pair;
        }
        // The test comes after the pair is written, so the empty pair behind a trailing '&' is
        // kept.
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return out;
}

}  // namespace server::http
