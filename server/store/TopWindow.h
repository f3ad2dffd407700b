#pragma once
// The five best ranking entries: what every top-list read and live listener is served from.
#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct RankingEntry {
    std::string key;  // the user id
    std::string name;
    int64_t highScore = 0;

    bool operator==(const RankingEntry&) const = default;
};

// Entries in ascending (highScore, key) order, the order reads return them in; at most CAPACITY.
class TopWindow {
  public:
    static constexpr size_t CAPACITY = 5;

    TopWindow() = default;
    // Keeps the CAPACITY greatest of entries, in order.
    explicit TopWindow(std::vector<RankingEntry> entries);

    // Takes in a ranking entry as just committed. A ranking entry's score never falls, so the
    // window stays exact without reading the store back. Returns whether the window changed.
    bool Apply(const RankingEntry& entry);

    const std::vector<RankingEntry>& Entries() const { return _entries; }
    // The last count entries (the count best), still in ascending order.
    std::vector<RankingEntry> Last(size_t count) const;
    // Whether the count best differ between this window and other.
    bool LastDiffer(const TopWindow& other, size_t count) const;

    bool operator==(const TopWindow&) const = default;

  private:
    std::vector<RankingEntry> _entries;
};

}  // namespace server
