#include "apps/common/ParseNumber.h"

namespace cli {

std::string BadValue(const std::string& flag, const std::string& text, const std::string& expected) {
    return "bad value for " + flag + ": '" + text + "' (expected " + expected + ")";
}

}  // namespace cli
