#pragma once
// The embedded store: one SQLite file (WAL, synchronous=FULL) in the data folder, held exclusively
// by this process so that two services never share it unknowingly.
//
// One writer thread owns the connection. Whatever is queued while a commit is on its way to disk
// goes into the next transaction together (a group commit), so the cost of a durable commit is
// shared by every write that waited for it; each write still gets its own answer. Statements are
// prepared once with bound parameters: no text from a request ever becomes SQL.
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "server/store/RankingStore.h"
#include "server/store/StoreQueue.h"

namespace server {

class SqliteStore final : public RankingStore {
  public:
    static constexpr const char* FILE_NAME = "ranking.sqlite3";
    static constexpr size_t MAX_BATCH = 4096;  // operations per transaction

    explicit SqliteStore(std::filesystem::path dataDir);
    ~SqliteStore() override;

    bool Open(std::string* error) override;
    void Close() override;
    TopWindow Window() const override;
    void SetWindowObserver(WindowObserver observer) override;
    void CreateAccount(NewAccount account, Done done) override;
    void FindAccount(std::string refreshTokenHash, Found found) override;
    void WriteScore(ScoreWrite write, Done done) override;

  private:
    struct Connection;

    void Run();
    void RunBatch(std::deque<StoreOp>& batch);

    std::filesystem::path _dataDir;
    std::unique_ptr<Connection> _db;  // the writer thread's alone once it runs
    WindowObserver _observer;

    StoreQueue _queue;
    mutable std::mutex _windowMutex;
    TopWindow _window;  // under _windowMutex
    std::thread _writer;
};

}  // namespace server
