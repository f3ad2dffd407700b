/*
 * Cuts incoming bytes into lines, turns lines into fields and sends an event at each blank line.
 * Feed collects a line and passes it to Line, which splits it for Field or calls Dispatch when it
 * is empty. Exceeding the size limit sets a failure flag that is never cleared, so later Feed
 * calls return at once.
 */
#include "engine/net/SseParser.h"

#include <algorithm>

namespace engine {

namespace {
constexpr std::string_view BOM = "\xEF\xBB\xBF";
}  // namespace

bool SseParser::Feed(std::string_view bytes, const OnEvent& onEvent) {
    if (_failed) return false;
    size_t i = 0;
    // A byte-order mark may itself arrive split; bytes that turn out not to be one are text.
    while (!_started && i < bytes.size()) {
        if (bytes[i] == BOM[_bomMatched]) {
            ++i;
            if (++_bomMatched == BOM.size()) _started = true;
            continue;
        }
        // The bytes held back as a possible mark become text, while the current byte is left for
        // the loop below: EF BB 41 starts the line with all three bytes.
        _line.append(BOM.substr(0, _bomMatched));
        _started = true;
    }
    while (i < bytes.size()) {
        const char c = bytes[i];
        // The flag outlives the call, so a CR ending one piece and an LF starting the next end one
        // line, not two.
        if (_afterCr) {
            _afterCr = false;
            if (c == '\n') {
                ++i;
                continue;
            }
        }
        if (c == '\r' || c == '\n') {
            _afterCr = c == '\r';
            Line(_line, onEvent);
            _line.clear();
            if (_failed) return false;
            ++i;
            continue;
        }
        // Copy the run of ordinary bytes in one go.
        const size_t end = bytes.find_first_of("\r\n", i);
        const size_t stop = end == std::string_view::npos ? bytes.size() : end;
        _line.append(bytes.substr(i, stop - i));
        i = stop;
        if (_line.size() > _maxLine) {
            _failed = true;
            return false;
        }
    }
    return !_failed;
}

void SseParser::Line(std::string_view line, const OnEvent& onEvent) {
    if (line.empty()) {
        Dispatch(onEvent);
        return;
    }
    if (line.front() == ':') return;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        // A bare "data" line counts as data with an empty value, so the event is still sent, with
        // empty text.
        Field(line, {});
        return;
    }
    std::string_view value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    Field(line.substr(0, colon), value);
}

void SseParser::Field(std::string_view name, std::string_view value) {
    if (name == "event") {
        _type.assign(value);
    } else if (name == "data") {
        // The 1 is for the line feed added below: with a limit of 10 and 5 bytes held, 4 more fit
        // and 5 fail.
        if (_data.size() + value.size() + 1 > _maxLine) {
            _failed = true;
            return;
        }
        _data.append(value);
        _data.push_back('\n');
    } else if (name == "id") {
        if (value.find('\0') == std::string_view::npos) _idBuffer.assign(value);
    } else if (name == "retry") {
        // At most 15 digits get through, so std::stoll can neither overflow nor throw.
        const bool digits =
            !value.empty() && value.size() < 16 &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits) _retry = std::stoll(std::string(value));
    }
    // Any other field is ignored, as a browser does.
}

void SseParser::Dispatch(const OnEvent& onEvent) {
    // The id is taken over even when no event is sent, and it stays for later events until another
    // id replaces it.
    _lastEventId = _idBuffer;
    if (_data.empty()) {
        _type.clear();
        return;
    }
    _data.pop_back();  // the "\n" after the last data line
    _event.type = _type.empty() ? std::string("message") : _type;
    // The swap leaves the previous event's text in _data, hence the clear below.
    _event.data.swap(_data);
    _event.lastEventId = _lastEventId;
    _data.clear();
    _type.clear();
    if (onEvent && !_failed) onEvent(_event);
}

}  // namespace engine
