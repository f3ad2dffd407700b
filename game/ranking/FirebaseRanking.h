#pragma once
// The game's ranking client: signs the device in anonymously, writes the player's name and best
// score under "UserKey"/<user id>, reads the five best entries of "Ranking" once, and listens for
// changes of them. Results reach the board through OnSignIn and OnGetRanking. A plain object, not
// a component: the board makes one with itself and drops it with itself.
//
// Threads: everything here is made, called and delivered on the main thread. The network answers
// on the transport's own thread (a curl worker on the desktop); the auth and database clients hand
// every answer to the main thread through RankingServices::mainThread, which the frame loop
// drains between Update and the routines (the reactive scheduler's queue), and only then do
// OnSignIn, OnGetRanking, the log lines and a write's task change. So OnSignIn can be used without
// a move to the main thread, OnGetRanking already publishes on it (a board that moves it there
// anyway loses only a frame), and the engine's main-thread-only streams and log are never touched
// from two threads. A session kept from an earlier launch is read at construction, so IsSignIn and
// OnSignIn are true from the first moment, before any frame.
//
// Reachability comes from RankingServices::application (--offline makes it unreachable). No URL
// or key is built in; no token is ever logged.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpTransport.h"
#include "engine/reactive/EventStream.h"
#include "engine/reactive/MainThreadQueue.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "game/ranking/AnonymousAuth.h"
#include "game/ranking/RealtimeDatabase.h"
#include "game/ranking/User.h"

namespace engine {
class Application;
}

namespace game {

class LiveQuery;

// Where the service is and how patient to be with it; the scene fills these from its settings.
struct RankingSettings {
    std::string authUrl;  // the sign-in service; empty: the database URL (our own service serves both)
    std::string apiKey;
    std::filesystem::path sessionFile;  // under the pref path; empty: the session lives in memory only
    std::chrono::milliseconds requestTimeout{15'000};
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds streamIdleTimeout{60'000};
    std::chrono::milliseconds reconnectFirst{500};
    std::chrono::milliseconds reconnectMax{30'000};
};

// What the client runs on; transport and mainThread are required.
struct RankingServices {
    std::shared_ptr<engine::HttpTransport> transport;
    std::shared_ptr<engine::MainThreadQueue> mainThread;  // drained on the main thread every frame
    const engine::Application* application = nullptr;     // reachability; none: always reachable
    LocalClock localClock;                                // generated names; empty: the system's
    WallClock wallClock;                                  // token lifetimes; empty: the system's
};

class FirebaseRanking {
  public:
    static constexpr const char* USER_KEY = "UserKey";
    static constexpr const char* RANKING = "Ranking";
    static constexpr const char* NAME = "Name";
    static constexpr const char* HIGH_SCORE = "HighScore";
    static constexpr int TOP_COUNT = 5;

    // Keeps databaseUrl when it is not empty, then connects and takes up a session kept from an
    // earlier launch (IsSignIn at once).
    FirebaseRanking(std::string_view databaseUrl, RankingSettings settings, RankingServices services);
    // Every call and stream in flight is cancelled; nothing is delivered afterwards.
    ~FirebaseRanking();
    FirebaseRanking(const FirebaseRanking&) = delete;
    FirebaseRanking& operator=(const FirebaseRanking&) = delete;

    // True while signed in; a new subscriber hears the current value at once. Main thread.
    engine::ObservableValue<bool> OnSignIn{false};
    // Every non-empty top list, best first, at most five; main thread.
    engine::EventStream<std::vector<User>> OnGetRanking;

    bool IsSignIn() const { return user.has_value(); }

    // Starts an anonymous sign-in unless a user is signed in; without network logs "Register Error".
    void AnnoymousSignIn();

    // Writes entry's name and score under the signed-in user's id. Run the routine on the main loop,
    // owned by a component that does not outlive this client: it waits one frame and then logs
    // whether the write has faulted or completed by then (or nothing while it is still under way).
    engine::Routine UpdateData(User entry);

    // Starts listening to the top list (each call adds a listener); FreeObserbe removes the newest.
    void WaitForUpdateScore();
    void FreeObserbe();

    // Reads the top list once and publishes it on OnGetRanking when it has entries.
    void GetTopsRank();

    // Stops hearing sign-in changes.
    void Destory();

    // The sign-in service's state-changed handler (both arguments ignored).
    void AuthStateChanged(const void* sender, const AuthStateChangedArgs& e);
    // The live listener's handler.
    void OnRankingChanged(const void* sender, const ValueChangedEventArgs& args);

  private:
    void Init();
    bool Reachable() const;
    DatabaseQuery TopListQuery() const;
    std::vector<User> Snap2Users(const DataSnapshot& snapshot) const;

    RankingSettings _settings;
    RankingServices _services;
    std::string FirebaseURL;
    std::unique_ptr<AnonymousAuth> _auth;
    std::unique_ptr<RealtimeDatabase> _database;
    DatabaseReference databaseRef;
    std::optional<AuthUser> user;
    bool _signIn = false;
    engine::Subscription _authStateChanged;
    std::vector<std::unique_ptr<LiveQuery>> _listeners;
};

}  // namespace game
