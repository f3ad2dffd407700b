/*
 * Keeps a short sorted list of the greatest entries, worst at the front and best at the back. The
 * constructor and Apply both sort with Before and then trim from the front, so readers can take
 * the best entries straight off the end.
 */
#include "server/store/TopWindow.h"

#include <algorithm>

namespace server {
namespace {

bool Before(const RankingEntry& a, const RankingEntry& b) {
    return a.highScore != b.highScore ? a.highScore < b.highScore : a.key < b.key;
}

}  // namespace

TopWindow::TopWindow(std::vector<RankingEntry> entries) : _entries(std::move(entries)) {
    std::sort(_entries.begin(), _entries.end(), Before);
    if (_entries.size() > CAPACITY) _entries.erase(_entries.begin(), _entries.end() - CAPACITY);
}

bool TopWindow::Apply(const RankingEntry& entry) {
    const auto same = std::find_if(_entries.begin(), _entries.end(),
                                   [&](const RankingEntry& e) { return e.key == entry.key; });
    if (same != _entries.end()) {
        if (*same == entry) return false;
        *same = entry;
    } else {
        // With a full window whose front scores 10, a newcomer with 5 is turned away, and so is
        // one with 10 and a lower key.
        if (_entries.size() == CAPACITY && !Before(_entries.front(), entry)) return false;
        _entries.push_back(entry);
    }
    std::sort(_entries.begin(), _entries.end(), Before);
    if (_entries.size() > CAPACITY) _entries.erase(_entries.begin());
    return true;
}

std::vector<RankingEntry> TopWindow::Last(size_t count) const {
    // Asking for 10 of 3 entries gives all 3; without the clamp the iterator would start before
    // the vector.
    const size_t n = std::min(count, _entries.size());
    return std::vector<RankingEntry>(_entries.end() - static_cast<std::ptrdiff_t>(n), _entries.end());
}

bool TopWindow::LastDiffer(const TopWindow& other, size_t count) const {
    return Last(count) != other.Last(count);
}

}  // namespace server
