/*
 * Builds the JSON summary of a run by adding log counts, save errors, peak memory and the bot's
 * figures to what RunStats reports. LogCounts gathers its numbers through a log listener for as
 * long as it lives.
 */
#include "apps/ricochet/SessionSummary.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#else
#include <sys/resource.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/session/AutoplayBot.h"
#include "game/session/RunStats.h"

namespace app {

LogCounts::LogCounts() {
    _listener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) ++errors;
        if (level != engine::LogLevel::Warning) return;
        ++warnings;
        // Once 64 distinct texts are held, a 65th goes under OTHER_TEXTS, while known texts keep
        // their own counts. This bounds the map, and its counts still add up to warnings.
        if (auto it = warningTexts.find(text); it != warningTexts.end())
            ++it->second;
        else if (warningTexts.size() < MAX_TEXTS)
            warningTexts.emplace(text, 1);
        else
            ++warningTexts[OTHER_TEXTS];
    });
}

LogCounts::~LogCounts() {
    // The listener holds this object's address, so it must not outlive it.
    engine::Log::RemoveListener(_listener);
}

nlohmann::json SessionSummary(const game::RunStats& stats, int frames, uint64_t seed, double wallSeconds,
                              const LogCounts& counts, const engine::Prefs& prefs,
                              const game::AutoplayBot* bot) {
    nlohmann::json summary = stats.Summary(frames, seed, wallSeconds);
    summary["errors"] = counts.errors;
    summary["warnings"] = counts.warnings;  // the total, as tools have always read it
    summary["warningsByText"] = counts.warningTexts;
    summary["saveErrors"] = prefs.SaveErrors();
    summary["peakMemoryKiB"] = PeakMemoryKiB();
    // Without a bot these keys are absent rather than 0.
    if (bot) summary["taps"] = bot->Taps();
    if (bot) summary["adCloses"] = bot->AdCloses();
    return summary;
}

long PeakMemoryKiB() {
#if defined(__EMSCRIPTEN__)
    // WebAssembly memory only ever grows: its size now is the most it has held.
    return static_cast<long>(emscripten_get_heap_size() / 1024);
#else
    rusage usage{};
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;  // Linux counts KiB
#endif
}

}  // namespace app
