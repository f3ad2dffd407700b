#pragma once
// Runtime settings of the device and the application's state: frame rate target, vertical sync,
// anti-aliasing, screen sleep, network reachability, pause/resume. The platform layer reads the
// settings and reports pause/resume; game code only sets and reads. Main thread only.
#include <functional>
#include <optional>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
  public:
    static constexpr int SLEEP_NEVER = -1;

    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    bool VSync() const { return _vSync; }
    void SetVSync(bool on) { _vSync = on; }
    int AntiAliasing() const { return _antiAliasing; }  // samples; 0 = off
    void SetAntiAliasing(int samples) { _antiAliasing = samples; }
    int SleepTimeout() const { return _sleepTimeout; }
    void SetSleepTimeout(int timeout) { _sleepTimeout = timeout; }

    // Reachability: the override when set (tests, --offline), else what the platform reported.
    NetworkReachability Reachability() const;
    void SetPlatformReachability(NetworkReachability r) { _platformReachability = r; }
    void SetReachabilityOverride(std::optional<NetworkReachability> r) { _override = r; }

    bool Paused() const { return _paused; }
    // Called by the platform on background/foreground; listeners hear only real changes.
    void SetPaused(bool paused);
    // Listeners are called in the order they were added. One added while listeners run waits for the
    // next change; one removed while they run is not called again. Returns an id for removal.
    int AddPauseListener(std::function<void(bool paused)> listener);
    void RemovePauseListener(int id);

    bool QuitRequested() const { return _quit; }
    void RequestQuit() { _quit = true; }

  private:
    int _targetFrameRate = -1;
    bool _vSync = true;
    int _antiAliasing = 0;
    int _sleepTimeout = 0;
    NetworkReachability _platformReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::optional<NetworkReachability> _override;
    bool _paused = false;
    bool _quit = false;
    int _nextListenerId = 1;
    int _notifyDepth = 0;  // > 0 while listeners run: removals only blank their entry then
    std::vector<std::pair<int, std::function<void(bool)>>> _pauseListeners;
};

}  // namespace engine
