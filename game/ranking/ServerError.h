#pragma once
// What went wrong with a call, in words fit for the log: the service's own reason from its
// {"error": ...} body (a text, or an object with a "message", as hosted services send), else the
// transport's failure, else the status. Control characters are dropped, the text is cut short,
// and any secret given is blanked out, so nothing the peer sends can put a token into the log.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/net/HttpResponse.h"

namespace game {

inline constexpr size_t SERVER_ERROR_MAX_CHARS = 200;

std::string ServerErrorText(const engine::HttpResponse& response,
                            std::initializer_list<std::string_view> secrets = {});

// The same cleaning for a text from elsewhere (an event's data).
std::string CleanLogText(std::string_view text, std::initializer_list<std::string_view> secrets = {});

}  // namespace game
