#pragma once
// The store shared by several service instances: one PostgreSQL database holding the accounts, the
// players' nodes and the ranking, so that any instance serves any client.
//
// Two connections of its own, each on a thread of its own:
// - the writer runs what is queued as one transaction per batch (a group commit: whatever arrives
//   while a commit is on its way to disk goes into the next one), with synchronous_commit on, so an
//   answered change is durable. A batch that may change the top window also sends a NOTIFY with a
//   small payload (a version number) inside that transaction;
// - the listener LISTENs for those notifications from every instance and reads the top window again
//   (five rows through the ranking's score index), so each instance's window and live listeners
//   follow every instance's commits.
// When the database goes away both reconnect with backoff; meanwhile every call is answered
// Unavailable (never a success it could not commit), and the window is read again on reconnecting.
// Every value travels as a bound parameter: no text from a request ever becomes SQL.
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/store/RankingStore.h"
#include "server/store/StoreQueue.h"

namespace server {

class PostgresStore final : public RankingStore {
  public:
    static constexpr int SCHEMA_VERSION = 1;
    static constexpr size_t MAX_BATCH = 4096;  // operations per transaction
    static constexpr const char* CHANNEL = "ricochet_window";

    // conninfo: a libpq connection string or URL ("postgresql://user@host:port/db").
    explicit PostgresStore(std::string conninfo);
    ~PostgresStore() override;

    bool Open(std::string* error) override;
    void Close() override;
    TopWindow Window() const override;
    void SetWindowObserver(WindowObserver observer) override;
    void CreateAccount(NewAccount account, Done done) override;
    void FindAccount(std::string refreshTokenHash, Found found) override;
    void WriteScore(ScoreWrite write, Done done) override;

    // The conninfo without its password, fit for a log line.
    static std::string Redacted(const std::string& conninfo);

  private:
    class Connection;

    void RunWriter();
    void RunListener();
    // Runs one batch on the writer's connection; false when the connection was lost.
    bool RunBatch(std::deque<StoreOp>& batch);
    // Reads the window on db and, if it differs, takes it in and tells the observer. Serialised, so
    // a window read earlier never replaces one read later.
    bool Refresh(Connection& db);
    // Waits out the backoff before the next connection attempt, refusing what is queued meanwhile;
    // false when stopping.
    bool WaitToReconnect(std::chrono::milliseconds& backoff);

    std::string _conninfo;
    std::unique_ptr<Connection> _writerDb;    // the writer thread's alone once it runs
    std::unique_ptr<Connection> _listenerDb;  // the listener thread's alone once it runs
    WindowObserver _observer;
    int _wakeListener[2] = {-1, -1};  // a pipe: a byte written ends the listener's wait

    std::mutex _refreshMutex;  // held across a window read and its hand-over
    StoreQueue _queue;
    mutable std::mutex _windowMutex;
    TopWindow _window;  // under _windowMutex
    std::thread _writer;
    std::thread _listener;
};

}  // namespace server
