/*
 * Loads and saves the signed-in session as JSON text. Save hands the text to the writer and
 * returns, while Load reads the file directly, so it sees a recent Save for certain only after
 * Flush. With an empty path there is no writer, and each operation does nothing.
 */
#include "game/ranking/SessionFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/PrefsWriter.h"

namespace game {

SessionFile::SessionFile(std::filesystem::path file) : _file(std::move(file)) {
    if (!_file.empty()) _writer = std::make_unique<engine::PrefsWriter>(_file);
}

SessionFile::~SessionFile() = default;

std::optional<AuthSession> SessionFile::Load() const {
    if (_file.empty()) return std::nullopt;
    std::error_code ec;
    // With an error code given, a failed check also returns false and counts as no file.
    if (!std::filesystem::exists(_file, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(_file, ec);
    std::string text;
    // A file over the limit is never read; text stays empty, which does not parse as JSON.
    if (!ec && size <= MAX_FILE_BYTES) {
        std::ifstream in(_file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) text.clear();
    }
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    // An empty object is a session forgotten on purpose: nothing to say about it.
    if (json.is_object() && json.empty()) return std::nullopt;
    std::optional<AuthSession> session = SessionFromJson(json);
    if (!session) engine::Log::Warning("Ranking session {0} unreadable; signing in afresh", _file.string());
    return session;
}

void SessionFile::Save(const std::optional<AuthSession>& session) {
    if (!_writer) return;
    // Forgetting writes "{}" rather than deleting the file; Load takes that empty object for no
    // session and gives no warning.
    _writer->Hand(session ? SessionToJson(*session).dump() : std::string("{}"));
}

void SessionFile::Flush() {
    if (_writer) _writer->Flush();
}

}  // namespace game
