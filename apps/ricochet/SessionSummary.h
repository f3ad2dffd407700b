#pragma once
// The one-line JSON summary of a session of play, the same wherever the game ran (headless on a
// fixed clock, or in a browser page, which hands it to the page's script): the run's statistics,
// the log's error and warning lines (the warnings also by their text, since some the game writes by
// design and a save that failed must not hide among them), the saves that failed, the memory held,
// and the autoplay bot's taps and ad closes when one played. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Prefs;
}
namespace game {
class AutoplayBot;
class RunStats;
}  // namespace game

namespace app {

// Counts the session's error and warning lines from its construction to its destruction.
class LogCounts {
  public:
    static constexpr size_t MAX_TEXTS = 64;  // distinct texts counted one by one; the rest together
    static constexpr const char* OTHER_TEXTS = "(other texts)";

    LogCounts();
    ~LogCounts();
    LogCounts(const LogCounts&) = delete;
    LogCounts& operator=(const LogCounts&) = delete;

    int errors = 0;
    int warnings = 0;
    std::map<std::string, int, std::less<>> warningTexts;

  private:
    int _listener = 0;
};

// bot may be null (nobody autoplayed).
nlohmann::json SessionSummary(const game::RunStats& stats, int frames, uint64_t seed, double wallSeconds,
                              const LogCounts& counts, const engine::Prefs& prefs,
                              const game::AutoplayBot* bot);

// The most memory the process has held at once so far, in KiB.
long PeakMemoryKiB();

}  // namespace app
