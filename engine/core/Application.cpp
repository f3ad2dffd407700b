/*
 * Picks the reachability that applies and carries pause changes to the listeners. Removing a
 * listener during a notification only sets its id to 0, a value never given out because ids start
 * at 1, so the running loop's indexes stay valid. The outermost SetPaused erases those entries.
 */
#include "engine/core/Application.h"

#include <algorithm>

namespace engine {

NetworkReachability Application::Reachability() const {
    return _override.value_or(_platformReachability);
}

void Application::SetPaused(bool paused) {
    if (_paused == paused) return;
    // Stored before the calls, so listeners that read Paused() see the new state.
    _paused = paused;
    ++_notifyDepth;
    const size_t count = _pauseListeners.size();  // later listeners wait for the next change
    for (size_t i = 0; i < count; ++i) {
        if (_pauseListeners[i].first == 0) continue;
        // A copy: the listener may add listeners (moving the vector) while it runs.
        auto listener = _pauseListeners[i].second;
        listener(paused);
    }
    if (--_notifyDepth == 0)
        std::erase_if(_pauseListeners, [](const auto& entry) { return entry.first == 0; });
}

int Application::AddPauseListener(std::function<void(bool paused)> listener) {
    int id = _nextListenerId++;
    _pauseListeners.emplace_back(id, std::move(listener));
    return id;
}

void Application::RemovePauseListener(int id) {
    for (auto& entry : _pauseListeners)
        if (entry.first == id) entry.first = 0;
    if (_notifyDepth == 0) std::erase_if(_pauseListeners, [](const auto& entry) { return entry.first == 0; });
}

}  // namespace engine
