#pragma once
// The operations a store hands to its writer thread, and the queue they wait in. The writer takes
// them in batches (one transaction each), so that many small writes share one flush of the disk.
// Thread-safe. Closed until Open; a closed queue refuses what is pushed at once (StoreStatus::
// Unavailable), so no caller waits for an answer that never comes.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <variant>

#include "server/store/RankingStore.h"

namespace server {

struct CreateOp {
    NewAccount account;
    RankingStore::Done done;
};
struct FindOp {
    std::string hash;
    RankingStore::Found found;
};
struct WriteOp {
    ScoreWrite write;
    RankingStore::Done done;
};
using StoreOp = std::variant<CreateOp, FindOp, WriteOp>;

// Answers op with StoreStatus::Unavailable.
void Refuse(StoreOp& op);

class StoreQueue {
  public:
    using Clock = std::chrono::steady_clock;

    void Open();
    // Wakes the writer; what is queued is still handed out by TakeBatch.
    void Close();
    bool Closed() const;

    // Queues op, or refuses it at once when the queue is closed.
    void Push(StoreOp op);
    // Waits for work and moves up to max operations, oldest first, into the (empty) batch; false
    // once the queue is closed and empty.
    bool TakeBatch(std::deque<StoreOp>& batch, size_t max);
    // Waits until `until`, refusing whatever is queued meanwhile (the store cannot commit now);
    // false as soon as the queue is closed.
    bool RefuseUntil(Clock::time_point until);
    // Refuses everything queued now.
    void RefuseQueued();

  private:
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<StoreOp> _ops;
    bool _closed = true;
};

}  // namespace server
