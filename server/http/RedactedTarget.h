#pragma once
// Request targets as they may be logged: the value of every secret query parameter blanked.
#include <initializer_list>
#include <string>
#include <string_view>

namespace server::http {

// "/Ranking.json?auth=eyJ...&limitToLast=5" -> "/Ranking.json?auth=...&limitToLast=5"; a key written
// with percent escapes is blanked as well, whatever it decodes to.
std::string RedactedTarget(std::string_view target, std::initializer_list<std::string_view> secretKeys);

}  // namespace server::http
