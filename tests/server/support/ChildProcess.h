#pragma once
// A program the test starts and may kill: its standard output and error read through one pipe, so a
// test can wait for the line that says it is ready. The destructor kills it with SIGKILL if it still
// runs.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace server::test {

class ChildProcess {
  public:
    // program is looked up in PATH when it holds no slash. runAs: a user the child switches to
    // before running program (only when the test runs as root; servers such as PostgreSQL refuse
    // to run as root).
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::optional<std::string>& runAs = std::nullopt);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return _pid; }
    // Whether a line containing text was written within timeout.
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout);
    // The port of a "listening on http://127.0.0.1:PORT" line, or 0 if none came within timeout.
    uint16_t WaitForPort(std::chrono::milliseconds timeout);
    void Signal(int number);
    // The exit status (or 128 + signal), or -1 if still running after timeout.
    int WaitExit(std::chrono::milliseconds timeout);
    const std::string& Output() const { return _output; }

  private:
    bool ReadSome(std::chrono::steady_clock::time_point deadline);

    pid_t _pid = -1;
    int _out = -1;
    std::string _output;
};

// Runs a program to its end; its exit status (or 128 + signal) and what it wrote.
struct RunResult {
    int status = -1;
    std::string output;
};
RunResult RunToEnd(const std::string& program, const std::vector<std::string>& args,
                   const std::optional<std::string>& runAs = std::nullopt,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60));

// The user an unprivileged server runs as when the test runs as root ("postgres" where it exists,
// else "nobody"); nothing when the test is not root.
std::optional<std::string> UnprivilegedUser();
// Gives path (and what it holds) to user, so that a server running as that user can write there.
void GiveTo(const std::string& path, const std::optional<std::string>& user);

// A TCP port on 127.0.0.1 that nothing listens on as this returns.
uint16_t FreePort();

}  // namespace server::test
