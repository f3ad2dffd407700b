#pragma once
// The body of a write to UserKey/{uid}: which children it sets, or why it is refused.
#include <string>
#include <string_view>

#include "server/store/RankingStore.h"

namespace server {

inline constexpr size_t MAX_NAME_CHARACTERS = 32;  // Unicode code points

struct ScoreBody {
    ScoreWrite write;    // uid left empty for the caller
    std::string stored;  // the JSON of the children written, as the 200 answer carries it
    std::string error;   // the 400 text; nothing may be stored when set
};

// Name: a string of 1..MAX_NAME_CHARACTERS code points, no control characters (C0, DEL, C1).
// HighScore: a JSON integer 0..2^31-1 (not 5.0, not "5"). At least one of them; nothing else.
ScoreBody ParseScoreBody(std::string_view body);

}  // namespace server
