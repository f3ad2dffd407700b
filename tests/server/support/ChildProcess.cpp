/*
 * Starts a program with fork and exec and collects what it prints into _output through one pipe.
 * Nothing reads the pipe in the background: output arrives only while WaitFor, WaitForPort or
 * WaitExit runs, each of which pulls chunks in through ReadSome. _pid is positive while there is a
 * child to signal or reap, and WaitExit sets it to -1 once the child has been reaped. The free
 * functions below help tests choose a user, hand over a path and find a port.
 */
#include "tests/server/support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

namespace server::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::optional<std::string>& runAs) {
    // Looked up before the fork: the child only calls what is safe between fork and exec.
    const passwd* user = runAs && ::geteuid() == 0 ? ::getpwnam(runAs->c_str()) : nullptr;
    // When the test is not root, runAs has no effect: user stays null and the child keeps the
    // current user.
    if (runAs && ::geteuid() == 0 && !user) throw std::runtime_error("no user " + *runAs);
    // The pointers refer to the strings in program and args, which outlive the exec call; execvp
    // needs the null pointer at the end.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    // O_CLOEXEC closes both original pipe ends at exec. The copies dup2 makes on standard output
    // and error do not inherit the flag, so they stay open in the program.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    _pid = ::fork();
    if (_pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        // Its own process group, so that a Ctrl-C at the terminal reaches the test, which cleans up.
        ::setpgid(0, 0);
        // The user id must change last, since without root the process could no longer change its
        // groups. Exit code 126 means the switch failed, 127 that the program could not be
        // executed.
        if (user &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)) {
            ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end; while it held one, reading would never reach the
    // end of the output.
    _out = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    // A reaped child has _pid -1 and is skipped, as its number may already belong to another
    // process. Otherwise waitpid after the kill keeps a zombie from staying behind.
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    ::close(_out);
}

bool ChildProcess::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const size_t at = _output.find(text);
        if (at != std::string::npos && _output.find('\n', at) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= deadline || !ReadSome(deadline)) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            // Once the child has closed its output, ReadSome fails at once instead of waiting, so
            // this pause keeps the loop from spinning until the deadline.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

uint16_t ChildProcess::WaitForPort(std::chrono::milliseconds timeout) {
    const std::string marker = "listening on http://127.0.0.1:";
    if (!WaitFor(marker, timeout)) return 0;
    // stoi stops at the first character that is not a digit, and WaitFor has made sure the line is
    // complete.
    return static_cast<uint16_t>(std::stoi(_output.substr(_output.find(marker) + marker.size())));
}

void ChildProcess::Signal(int number) {
    if (_pid > 0) ::kill(_pid, number);
}

int ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            // A deadline of now makes poll return immediately, so this takes what is still in the
            // pipe without waiting for more.
            while (ReadSome(std::chrono::steady_clock::now())) {
            }
            // A child ended by SIGKILL, signal 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Reading while waiting matters: a child that fills the pipe would block in its write and
        // never exit. The 10 ms slice brings the loop back to waitpid soon.
        ReadSome(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
    }
    return -1;
}

bool ChildProcess::ReadSome(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{_out, POLLIN, 0};
    // A negative timeout would make poll wait forever, so a passed deadline is raised to 0. False
    // stands for a timeout, the end of the output or an error alike.
    if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(0, left.count()))) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(_out, chunk, sizeof chunk);
    if (n <= 0) return false;
    _output.append(chunk, static_cast<size_t>(n));
    return true;
}

RunResult RunToEnd(const std::string& program, const std::vector<std::string>& args,
                   const std::optional<std::string>& runAs, std::chrono::milliseconds timeout) {
    ChildProcess child(program, args, runAs);
    RunResult result;
    // On a timeout status is -1, and the destructor of child kills the program when this function
    // returns.
    result.status = child.WaitExit(timeout);
    result.output = child.Output();
    return result;
}

std::optional<std::string> UnprivilegedUser() {
    if (::geteuid() != 0) return std::nullopt;
    return ::getpwnam("postgres") ? "postgres" : "nobody";
}

void GiveTo(const std::string& path, const std::optional<std::string>& user) {
    if (!user) return;
    const passwd* entry = ::getpwnam(user->c_str());
    if (!entry) throw std::runtime_error("no user " + *user);
    if (::chown(path.c_str(), entry->pw_uid, entry->pw_gid) != 0) throw std::runtime_error("chown " + path);
}

uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 from the zeroed address lets the system choose a free port, which getsockname then
    // reads back. The socket is closed afterwards so that a server can bind the port.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace server::test
