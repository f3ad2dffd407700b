#pragma once
// What a live query hands its listener: the query's new value, or the error that the service
// reported for it.
#include <optional>
#include <string>

#include "game/ranking/DataSnapshot.h"

namespace game {

struct ValueChangedEventArgs {
    std::optional<std::string> DatabaseError;  // the service's reason, fit for the log
    DataSnapshot Snapshot;                     // the query's value; nothing when there is an error
};

}  // namespace game
