/*
 * Adds up finished spells in _banked and reads a running one as clock time minus _startedAt.
 */
#include "engine/core/Stopwatch.h"

namespace engine {

void Stopwatch::SetClock(const Clock* clock) {
    if (!_running) _clock = clock;
}

void Stopwatch::Start() {
    if (_running) return;
    _running = true;
    _startedAt = Now();
}

void Stopwatch::Stop() {
    if (!_running) return;
    // Started at 2 and stopped at 5, a spell banks 3; the next adds to it.
    _banked += Now() - _startedAt;
    _running = false;
}

void Stopwatch::Reset() {
    _running = false;
    _banked = 0.0;
}

void Stopwatch::Restart() {
    Reset();
    Start();
}

TimeSpan Stopwatch::Elapsed() const {
    return TimeSpan(_running ? _banked + (Now() - _startedAt) : _banked);
}

}  // namespace engine
