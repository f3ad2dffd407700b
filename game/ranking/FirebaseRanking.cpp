/*
 * Connects the game to the online ranking. Init builds the sign-in and the database on top of it,
 * then follows sign-in changes: AuthStateChanged copies the current user into user, _signIn and
 * OnSignIn, and UpdateData and GetTopsRank refuse to run until _signIn is set. The top list is
 * read once by GetTopsRank or continuously after WaitForUpdateScore. Both ways use the same query,
 * turn its snapshot into users with Snap2Users, and publish through OnGetRanking.
 */
#include "game/ranking/FirebaseRanking.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "game/ranking/LiveQuery.h"

namespace game {

namespace {

// A name as stored: a text as it is; a number or the like as its JSON text; nothing as empty.
std::string NameText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    // The replace handler swaps invalid UTF-8 for a substitute character; the default one would
    // throw.
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A score as stored, brought into a 32-bit integer: whole numbers clamped to its range, fractions
// rounded, texts of digits read; anything else counts as 0.
int32_t ScoreValue(const nlohmann::json& v) {
    constexpr auto LOW = std::numeric_limits<int32_t>::min();
    constexpr auto HIGH = std::numeric_limits<int32_t>::max();
    // Tested before the signed case, since is_number_integer is true for unsigned values as well.
    // The comparison is made in 64 bits: 3000000000 gives 2147483647 instead of wrapping to a
    // negative score.
    if (v.is_number_unsigned())
        return v.get<uint64_t>() > static_cast<uint64_t>(HIGH) ? HIGH : v.get<int32_t>();
    if (v.is_number_integer()) return static_cast<int32_t>(std::clamp<int64_t>(v.get<int64_t>(), LOW, HIGH));
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Only NaN differs from itself. Clamping would let it through, and converting it to an
        // integer is undefined.
        if (d != d) return 0;
        // Clamped while still a double, because converting an out-of-range double is undefined
        // too. In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5
        // becomes 4.
        return static_cast<int32_t>(
            std::clamp(std::nearbyint(d), static_cast<double>(LOW), static_cast<double>(HIGH)));
    }
    if (v.is_string()) {
        // "120" parses to a number and goes round once more; "abc" parses to a discarded value and
        // falls through to 0. The recursion is one level deep, as only numbers are passed on.
        const nlohmann::json parsed = nlohmann::json::parse(v.get<std::string>(), nullptr, false);
        if (parsed.is_number()) return ScoreValue(parsed);
    }
    return 0;
}

}  // namespace

FirebaseRanking::FirebaseRanking(std::string_view databaseUrl, RankingSettings settings,
                                 RankingServices services)
    : _settings(std::move(settings)), _services(std::move(services)) {
    assert(_services.transport && _services.mainThread);
    // An empty argument leaves FirebaseURL at the value it already has. This must come before
    // Init, which copies it into the settings.
    if (!databaseUrl.empty()) FirebaseURL = std::string(databaseUrl);
    if (!_services.localClock) _services.localClock = SystemLocalClock();
    Init();
}

FirebaseRanking::~FirebaseRanking() {
    // The listeners and the subscription hold callbacks that capture this, so they are released
    // before the members those callbacks use.
    _listeners.clear();
    _authStateChanged.Dispose();
}

void FirebaseRanking::Init() {
    DatabaseSettings db;
    db.url = FirebaseURL;
    db.requestTimeout = _settings.requestTimeout;
    db.connectTimeout = _settings.connectTimeout;
    db.streamIdleTimeout = _settings.streamIdleTimeout;
    db.reconnectFirst = _settings.reconnectFirst;
    db.reconnectMax = _settings.reconnectMax;

    AuthSettings auth;
    // Without a separate sign-in address, sign-in requests go to the database's address.
    // refreshAhead is not set here, so its default of 0.9 applies.
    auth.authUrl = _settings.authUrl.empty() ? FirebaseURL : _settings.authUrl;
    auth.apiKey = _settings.apiKey;
    auth.sessionFile = _settings.sessionFile;
    auth.requestTimeout = _settings.requestTimeout;
    auth.connectTimeout = _settings.connectTimeout;

    _auth =
        std::make_unique<AnonymousAuth>(auth, _services.transport, _services.mainThread, _services.wallClock);
    // Takes its tokens from *_auth, so the sign-in has to exist first.
    _database = std::make_unique<RealtimeDatabase>(db, _services.transport, _services.mainThread, *_auth);
    databaseRef = _database->RootReference();
    _authStateChanged = _auth->StateChanged().Subscribe(
        [this](const AuthStateChangedArgs& e) { AuthStateChanged(_auth.get(), e); });
    // A user still signed in from an earlier launch is taken up now, not at the next change.
    AuthStateChanged(_auth.get(), {});
}

// Without an application to ask, the network counts as reachable and the request itself shows
// whether it is.
bool FirebaseRanking::Reachable() const {
    return !_services.application ||
           _services.application->Reachability() != engine::NetworkReachability::NotReachable;
}

void FirebaseRanking::AuthStateChanged(const void* /*sender*/, const AuthStateChangedArgs& /*e*/) {
    const std::optional<AuthUser>& current = _auth->CurrentUser();
    engine::Log::Warning("User ID:{0}", current ? current->UserId : std::string());
    // Events say only that something may have changed, and Init calls this directly as well; an
    // unchanged user stops here, so OnSignIn is not set again.
    if (current == user) return;
    const bool signedIn = current.has_value();
    // Runs only when the user is gone. A change from one user to another skips it, so _signIn
    // stays true throughout. The old id is still in user here, which the log line needs.
    if (!signedIn && user) {
        engine::Log::Info("Signed out {0}", user->UserId);
        _signIn = false;
        OnSignIn.SetValue(false);
    }
    // Replaced before OnSignIn is set to true, so whoever reacts to that finds the new user in
    // place.
    user = current;
    if (signedIn) {
        engine::Log::Info("Signed in {0}", user->UserId);
        _signIn = true;
        OnSignIn.SetValue(true);
    }
}

// Returns without a result: success shows up later through AuthStateChanged. An existing user is
// kept, since signing up again would replace it with a new one.
void FirebaseRanking::AnnoymousSignIn() {
    const std::optional<AuthUser>& current = _auth->CurrentUser();
    if (current && !current->UserId.empty()) return;
    if (!Reachable()) {
        engine::Log::Info("Register Error");
        return;
    }
    _auth->SignInAnonymously();
}

// The entry is taken by value because the routine is suspended partway, and a reference could
// outlive the caller's object.
engine::Routine FirebaseRanking::UpdateData(User entry) {
    if (!Reachable()) {
        engine::Log::Warning("Update Error");
        co_return;
    }
    engine::Log::Info("Update HighScore");
    // AuthStateChanged sets _signIn together with user, and the write below relies on that when it
    // dereferences user.
    if (!_signIn) {
        engine::Log::Warning("Not SignIn");
        co_return;
    }
    const nlohmann::json children = {{NAME, entry.Name}, {HIGH_SCORE, entry.HighScore}};
    std::shared_ptr<const DatabaseTask> write =
        databaseRef.Child(USER_KEY).Child(user->UserId).UpdateChildrenAsync(children);
    // Not awaited: whatever the write has come to by the next frame is what gets logged.
    co_await engine::WaitFrame{};
    // A write still pending after one frame matches neither branch and logs nothing.
    if (write->IsFaulted()) {
        engine::Log::Info("Update User Fault");
    } else if (write->IsCompleted()) {
        engine::Log::Info("Update User Complete");
    }
}

// Ordering is ascending, so the last TOP_COUNT entries are the highest scores, with the best at
// the end.
DatabaseQuery FirebaseRanking::TopListQuery() const {
    return databaseRef.Child(RANKING).OrderByChild(HIGH_SCORE).LimitToLast(TOP_COUNT);
}

// Each call adds a listener, and every one of them publishes each update. FreeObserbe removes only
// the newest, so calls to the two should be paired.
void FirebaseRanking::WaitForUpdateScore() {
    _listeners.push_back(TopListQuery().Listen(
        [this](const ValueChangedEventArgs& args) { OnRankingChanged(_database.get(), args); }));
}

void FirebaseRanking::FreeObserbe() {
    // Calling pop_back on an empty vector is undefined, so an extra call has to be caught here.
    if (!_listeners.empty()) _listeners.pop_back();
}

void FirebaseRanking::OnRankingChanged(const void* /*sender*/, const ValueChangedEventArgs& args) {
    if (args.DatabaseError) {
        engine::Log::Error(*args.DatabaseError);
        return;
    }
    engine::Log::Info("Update Ranking Json");
    std::vector<User> users = Snap2Users(args.Snapshot);
    // An empty list is not published: subscribers hear nothing and keep the ranking they last
    // received.
    if (!users.empty()) OnGetRanking.Publish(users);
}

void FirebaseRanking::GetTopsRank() {
    if (!Reachable()) {
        engine::Log::Info("Get Ranking Error");
        return;
    }
    if (!_signIn) {
        engine::Log::Info("Not SignIn");
        return;
    }
    // The answer comes through the callback, so this returns before there is a ranking. A failed
    // read is logged and publishes nothing.
    TopListQuery().GetValueAsync([this](const QueryResult& result) {
        if (result.error) {
            engine::Log::Info("[Error] Can't HighScore Data.");
            return;
        }
        std::vector<User> users = Snap2Users(result.snapshot);
        if (!users.empty()) OnGetRanking.Publish(users);
    });
}

// Stops following sign-in changes: from here on user and _signIn keep their last values. Ranking
// listeners are not touched.
void FirebaseRanking::Destory() {
    _authStateChanged.Dispose();
}

// Entries with gaps stay in the list: a missing name becomes empty and a missing score 0.
std::vector<User> FirebaseRanking::Snap2Users(const DataSnapshot& snapshot) const {
    std::vector<User> users;
    users.reserve(TOP_COUNT);
    const std::vector<DataSnapshot> children = snapshot.Children();
    // The query returns the lowest score first: the board wants the best first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Scores arriving as 10, 20, 30 are added as 30, 20, 10, so index 0 is first place.
        users.emplace_back(NameText(it->Child(NAME).Value()), ScoreValue(it->Child(HIGH_SCORE).Value()),
                           _services.localClock);
    }
    return users;
}

}  // namespace game
