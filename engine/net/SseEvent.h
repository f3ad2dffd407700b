#pragma once
// One event of a server-sent event stream, as the browser's EventSource would hand it over.
#include <string>

namespace engine {

struct SseEvent {
    std::string type = "message";  // the "event:" field; "message" when the frame named none
    std::string data;              // the "data:" lines joined with "\n"
    std::string lastEventId;       // the stream's last "id:" so far
};

}  // namespace engine
