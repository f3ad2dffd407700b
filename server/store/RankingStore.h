#pragma once
// Where the service keeps accounts, the players' own nodes and the ranking. The embedded form is one
// SQLite file; a store shared by several service instances (PostgreSQL) implements the same calls.
//
// Every call is asynchronous: it queues the work and returns; its callback runs once, on a thread
// of the store's, when the work is done. A callback reporting success for a change means the change
// is durable: a crash after it loses nothing. Callbacks must be quick and must not call the store.
// Calls are thread-safe. After Close() returns no callback runs any more.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/store/TopWindow.h"

namespace server {

enum class StoreStatus {
    Ok,
    Unavailable,  // the store could not do it now (disk full, database gone): the caller answers 503
};

struct NewAccount {
    std::string uid;
    std::string refreshTokenHash;  // never the token itself
};

// A write to UserKey/{uid}: only the children given are overwritten.
struct ScoreWrite {
    std::string uid;
    std::optional<std::string> name;
    std::optional<int64_t> highScore;
};

class RankingStore {
  public:
    using Done = std::function<void(StoreStatus)>;
    using Found = std::function<void(StoreStatus, std::optional<std::string> uid)>;
    // Receives the whole top window after every committed change of it, on a store thread, in
    // commit order. Each store instance has one observer.
    using WindowObserver = std::function<void(const TopWindow&)>;

    virtual ~RankingStore() = default;

    // Opens or creates the storage and loads the top window; false with a one-line error if not.
    virtual bool Open(std::string* error) = 0;
    // Runs what is queued, then stops; idempotent.
    virtual void Close() = 0;

    // The window as of the last commit; safe from any thread.
    virtual TopWindow Window() const = 0;
    // Set before the first write; it is never called for the window loaded by Open.
    virtual void SetWindowObserver(WindowObserver observer) = 0;

    virtual void CreateAccount(NewAccount account, Done done) = 0;
    // The uid whose refresh token hashes to refreshTokenHash, or nothing.
    virtual void FindAccount(std::string refreshTokenHash, Found found) = 0;
    // Writes UserKey/{uid} and, in the same commit, keeps Ranking/{uid} as the latest name ("" when
    // none was ever given) and the greater of the stored and the new score. No Ranking entry exists
    // before a score has been written.
    virtual void WriteScore(ScoreWrite write, Done done) = 0;
};

}  // namespace server
