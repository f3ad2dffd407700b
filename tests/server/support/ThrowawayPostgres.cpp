/*
 * Runs a private PostgreSQL server for a test and lets the test crash it, restart it and query it
 * over libpq. The constructor finds the server programs, creates the cluster with initdb and
 * starts it. Kill and Start can then alternate on the same data folder and port, so Url stays
 * valid across a restart. Setup errors throw, while Query reports its errors as gtest failures.
 */
#include "tests/server/support/ThrowawayPostgres.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace server::test {
namespace {

using namespace std::chrono_literals;

// The newest PostgreSQL server programs Debian installed.
std::filesystem::path ServerPrograms() {
    std::filesystem::path best;
    std::error_code ec;
    // With ec, a missing directory gives an empty loop instead of an exception, so the clearer
    // error below is the one thrown.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::filesystem::path bin = entry.path() / "bin";
        if (!std::filesystem::exists(bin / "initdb")) continue;
        const auto version = [](const std::filesystem::path& p) {
            // Versions compare as numbers: ".../15/bin" gives 15, which beats 9, whereas as text
            // "9" would sort above "15".
            return std::atoi(p.parent_path().filename().c_str());
        };
        if (best.empty() || version(bin) > version(best)) best = bin;
    }
    if (best.empty())
        throw std::runtime_error("no PostgreSQL server under /usr/lib/postgresql (scripts/install-deps.sh)");
    return best;
}

// The processes whose parent is pid.
std::vector<pid_t> ChildrenOf(pid_t pid) {
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
        const pid_t candidate = std::atoi(entry->d_name);
        // atoi gives 0 for names that are not numbers, such as "self" or "..", so only process
        // folders pass.
        if (candidate <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: comm may hold spaces, so read after its closing parenthesis.
        const size_t close = line.rfind(')');
        // A process may exit between readdir and the open; its line is then empty and it is
        // skipped.
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == pid) children.push_back(candidate);
    }
    if (proc) ::closedir(proc);
    return children;
}

}  // namespace

ThrowawayPostgres::ThrowawayPostgres(const std::filesystem::path& folder)
    : _folder(folder), _bin(ServerPrograms()), _user(UnprivilegedUser()) {
    std::filesystem::create_directories(_folder);
    // initdb runs as _user and creates data inside this folder, so ownership must change first.
    GiveTo(_folder.string(), _user);
    const RunResult init = RunToEnd((_bin / "initdb").string(),
                                    {"-D", (_folder / "data").string(), "-U", "ricochet", "--auth=trust",
                                     "--locale=C", "-E", "UTF8", "--no-sync", "--no-instructions"},
                                    _user);
    if (init.status != 0) throw std::runtime_error("initdb failed: " + init.output);
    _port = FreePort();
    Start();
}

ThrowawayPostgres::~ThrowawayPostgres() {
    Kill();
}

std::string ThrowawayPostgres::Url() const {
    return "postgresql://ricochet@127.0.0.1:" + std::to_string(_port) + "/postgres";
}

void ThrowawayPostgres::Start() {
    // With synchronous_commit on, a commit returns only after its log is flushed, so rows a test
    // saw committed survive Kill and Start.
    _server = std::make_unique<ChildProcess>(
        (_bin / "postgres").string(),
        std::vector<std::string>{"-D", (_folder / "data").string(), "-p", std::to_string(_port), "-k",
                                 _folder.string(), "-c", "listen_addresses=127.0.0.1", "-c", "fsync=on", "-c",
                                 "synchronous_commit=on", "-c", "max_connections=50"},
        _user);
    if (!_server->WaitFor("database system is ready to accept connections", 20s)) {
        throw std::runtime_error("PostgreSQL did not start: " + _server->Output());
    }
}

void ThrowawayPostgres::Kill() {
    // Makes a second Kill, or the destructor after a Kill, do nothing.
    if (!_server) return;
    const pid_t postmaster = _server->Pid();
    // List the children before killing the parent: orphans get a new parent, and ChildrenOf would
    // no longer find them.
    const std::vector<pid_t> backends = ChildrenOf(postmaster);
    _server->Signal(SIGKILL);
    for (pid_t backend : backends) ::kill(backend, SIGKILL);
    _server->WaitExit(5s);
    // The backends are gone once their shared memory is released: a restart waits for that itself.
    for (pid_t backend : backends) {
        // Signal 0 only tests whether the process exists. The wait is at most 200 x 10 ms = 2 s
        // for each backend, then goes on regardless.
        for (int i = 0; i < 200 && ::kill(backend, 0) == 0; ++i) std::this_thread::sleep_for(10ms);
    }
    _server.reset();
}

std::vector<Row> ThrowawayPostgres::Query(const std::string& sql,
                                          const std::vector<std::string>& parameters) {
    // Each call opens its own connection, so session state such as temporary tables does not carry
    // over to the next.
    PGconn* conn = PQconnectdb(Url().c_str());
    std::vector<Row> rows;
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot connect: " << PQerrorMessage(conn);
        PQfinish(conn);
        return rows;
    }
    // These pointers borrow from parameters, which outlives the call.
    std::vector<const char*> values;
    for (const std::string& p : parameters) values.push_back(p.c_str());
    PGresult* result = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    // Only a statement that returns rows passes: an INSERT needs RETURNING, or it counts as a
    // failure.
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        ADD_FAILURE() << sql << ": " << PQerrorMessage(conn);
    } else {
        for (int r = 0; r < PQntuples(result); ++r) {
            Row row;
            for (int c = 0; c < PQnfields(result); ++c) {
                // PQgetvalue gives an empty string for NULL too, so only PQgetisnull can tell them
                // apart.
                row.push_back(PQgetisnull(result, r, c)
                                  ? std::nullopt
                                  : std::optional<std::string>(PQgetvalue(result, r, c)));
            }
            rows.push_back(std::move(row));
        }
    }
    PQclear(result);
    PQfinish(conn);
    return rows;
}

}  // namespace server::test
