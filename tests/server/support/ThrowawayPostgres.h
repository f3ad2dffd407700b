#pragma once
// A throwaway PostgreSQL cluster for one test: initdb into a folder of the test's, the server run as
// an unprivileged user when the test is root (it refuses root), on 127.0.0.1 and a free port, every
// local connection trusted. Killed with the test.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/server/support/ChildProcess.h"

namespace server::test {

using Row = std::vector<std::optional<std::string>>;

class ThrowawayPostgres {
  public:
    explicit ThrowawayPostgres(const std::filesystem::path& folder);
    ~ThrowawayPostgres();

    std::string Url() const;
    // Starts the server (again, after Kill: it recovers from its log) and waits until it accepts.
    void Start();
    // SIGKILL for the server and every one of its processes, as in a crash.
    void Kill();
    // Rows of a query with text parameters; an empty list and a failed test when the query fails.
    std::vector<Row> Query(const std::string& sql, const std::vector<std::string>& parameters = {});

  private:
    std::filesystem::path _folder;
    std::filesystem::path _bin;
    std::optional<std::string> _user;
    uint16_t _port = 0;
    std::unique_ptr<ChildProcess> _server;
};

}  // namespace server::test
