#pragma once
// The state of a database write that was started and not awaited: pending until the service has
// answered, then completed or faulted. The database sets it on the main thread when the answer is
// handed over; readers look at it there (a routine after its wait).
#include <string>

namespace game {

class DatabaseTask {
  public:
    enum class Status { Pending, Completed, Faulted };

    Status GetStatus() const { return _status; }
    bool IsCompleted() const { return _status == Status::Completed; }
    bool IsFaulted() const { return _status == Status::Faulted; }
    const std::string& Error() const { return _error; }  // why it faulted, fit for the log

    void Complete() { _status = Status::Completed; }
    void Fault(std::string error) {
        _status = Status::Faulted;
        _error = std::move(error);
    }

  private:
    Status _status = Status::Pending;
    std::string _error;
};

}  // namespace game
