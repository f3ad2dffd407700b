#include "engine/core/Prefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/PrefsWriter.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

bool ReadWhole(const fs::path& file, std::string& bytes) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool FitsInt(const nlohmann::json& value) {
    constexpr int64_t LOW = std::numeric_limits<int>::min();
    constexpr int64_t HIGH = std::numeric_limits<int>::max();
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(HIGH);
    if (value.is_number_integer()) return value.get<int64_t>() >= LOW && value.get<int64_t>() <= HIGH;
    return false;
}

}  // namespace

Prefs::Prefs(fs::path file) : _file(std::move(file)) {
    if (!_file.empty()) {
        _text.reserve(PrefsWriter::TEXT_ROOM);
        Load();
        _writer = std::make_unique<PrefsWriter>(_file);  // after the load: it may move the file aside
    }
    Reserve(ROOM_FOR_KEYS);
}

Prefs::~Prefs() = default;  // the writer finishes what it was handed before it goes

bool Prefs::Flush() {
    return _writer ? _writer->Flush() : true;
}

fs::path Prefs::DefaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "ricochet-road";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "ricochet-road";
    return {};
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool Prefs::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void Prefs::SetInt(std::string_view key, int value) {
    if (auto it = _values.find(key); it != _values.end()) {
        it->second = value;
    } else if (!_room.empty()) {
        Values::node_type node = std::move(_room.back());
        _room.pop_back();
        node.key().assign(key);  // within the room made for it: no allocation for a usual key
        node.mapped() = value;
        _values.insert(std::move(node));
    } else {
        _values.emplace(key, value);
    }
    Save();
}

void Prefs::DeleteKey(std::string_view key) {
    if (auto it = _values.find(key); it != _values.end()) {
        // Kept as room for the next new key when there is space to keep it without allocating.
        Values::node_type node = _values.extract(it);
        if (_room.size() < _room.capacity()) _room.push_back(std::move(node));
    }
    Save();
}

void Prefs::Reserve(size_t keys) {
    if (keys <= _room.size()) return;
    _room.reserve(keys);
    // Nodes come from a scratch map: a map is the only thing that makes them.
    Values scratch;
    for (size_t i = _room.size(); i < keys; ++i) {
        std::string key = std::to_string(i);
        key.reserve(KEY_ROOM);
        scratch.emplace(std::move(key), 0);
    }
    while (!scratch.empty()) _room.push_back(scratch.extract(scratch.begin()));
}

void Prefs::Load() {
    std::error_code ec;
    if (!fs::exists(_file, ec)) return;  // first start: nothing saved yet
    std::string bytes;
    if (!ReadWhole(_file, bytes)) {
        MoveAside("unreadable");
        return;
    }
    nlohmann::json root = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) {
        MoveAside(root.is_discarded() ? "not valid JSON" : "not a JSON object");
        return;
    }
    for (auto& [key, value] : root.items()) {
        // Only whole numbers that fit an int are ours; anything else was not written by us.
        if (!FitsInt(value)) {
            Log::Warning("Prefs: dropped key \"{0}\" of {1}: not an integer ({2})", key, _file.string(),
                         value.dump());
            continue;
        }
        _values[key] = value.get<int>();
    }
}

void Prefs::MoveAside(const std::string& why) {
    fs::path aside = _file;
    aside += CORRUPT_SUFFIX;
    std::error_code ec;
    fs::remove_all(aside, ec);
    fs::rename(_file, aside, ec);
    if (ec) {
        Log::Warning("Prefs: {0} is {1} and could not be moved aside ({2}); starting empty", _file.string(),
                     why, ec.message());
    } else {
        Log::Warning("Prefs: {0} is {1}; kept as {2}, starting empty", _file.string(), why, aside.string());
    }
}

void Prefs::Save() {
    if (_writer) _writer->Hand(Text());
}

const std::string& Prefs::Text() {
    // Written by hand into the same buffer every time, so a save builds no strings; a key that
    // would need escaping (none of the game's) goes through the JSON library, which knows how.
    _text.clear();
    const bool plain = std::all_of(_values.begin(), _values.end(), [](const auto& entry) {
        return std::all_of(entry.first.begin(), entry.first.end(),
                           [](unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; });
    });
    if (!plain) {
        nlohmann::json root = nlohmann::json::object();
        for (auto& [key, value] : _values) root[key] = value;
        _text = root.dump(2) + "\n";
        return _text;
    }
    if (_values.empty()) {
        _text = "{}\n";
        return _text;
    }
    _text += "{\n";
    for (auto it = _values.begin(); it != _values.end(); ++it) {
        if (it != _values.begin()) _text += ",\n";
        _text += "  \"";
        _text += it->first;
        _text += "\": ";
        char digits[16];
        _text.append(digits, std::to_chars(digits, digits + sizeof digits, it->second).ptr);
    }
    _text += "\n}\n";
    return _text;
}

}  // namespace engine
