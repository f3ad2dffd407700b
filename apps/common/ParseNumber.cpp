/*
 * Builds the one-line refusal for a bad flag value, passing the quoted text through OneLine first.
 */
#include "apps/common/ParseNumber.h"

#include "engine/core/Log.h"

namespace cli {

std::string BadValue(const std::string& flag, const std::string& text, const std::string& expected) {
    return "bad value for " + flag + ": '" + engine::OneLine(text) + "' (expected " + expected + ")";
}

}  // namespace cli
