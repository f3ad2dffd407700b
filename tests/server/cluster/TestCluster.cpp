#include "tests/server/cluster/TestCluster.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/server/support/TestHttpClient.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;

// The newest PostgreSQL server programs Debian installed.
std::filesystem::path ServerPrograms() {
    std::filesystem::path best;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::filesystem::path bin = entry.path() / "bin";
        if (!std::filesystem::exists(bin / "initdb")) continue;
        const auto version = [](const std::filesystem::path& p) {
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
        if (candidate <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: comm may hold spaces, so read after its closing parenthesis.
        const size_t close = line.rfind(')');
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

bool Accepts(uint16_t port) {
    try {
        TestHttpClient client(port, 500ms);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

ThrowawayPostgres::ThrowawayPostgres(const std::filesystem::path& folder)
    : _folder(folder), _bin(ServerPrograms()), _user(UnprivilegedUser()) {
    std::filesystem::create_directories(_folder);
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
    if (!_server) return;
    const pid_t postmaster = _server->Pid();
    const std::vector<pid_t> backends = ChildrenOf(postmaster);
    _server->Signal(SIGKILL);
    for (pid_t backend : backends) ::kill(backend, SIGKILL);
    _server->WaitExit(5s);
    // The backends are gone once their shared memory is released: a restart waits for that itself.
    for (pid_t backend : backends) {
        for (int i = 0; i < 200 && ::kill(backend, 0) == 0; ++i) std::this_thread::sleep_for(10ms);
    }
    _server.reset();
}

std::vector<Row> ThrowawayPostgres::Query(const std::string& sql,
                                          const std::vector<std::string>& parameters) {
    PGconn* conn = PQconnectdb(Url().c_str());
    std::vector<Row> rows;
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot connect: " << PQerrorMessage(conn);
        PQfinish(conn);
        return rows;
    }
    std::vector<const char*> values;
    for (const std::string& p : parameters) values.push_back(p.c_str());
    PGresult* result = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        ADD_FAILURE() << sql << ": " << PQerrorMessage(conn);
    } else {
        for (int r = 0; r < PQntuples(result); ++r) {
            Row row;
            for (int c = 0; c < PQnfields(result); ++c) {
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

std::string BalancerConfig(const std::string& deployed, uint16_t port,
                           const std::vector<uint16_t>& instances) {
    std::istringstream in(deployed);
    std::ostringstream out;
    std::string line;
    bool serversWritten = false;
    while (std::getline(in, line)) {
        const std::string trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        if (trimmed.rfind("bind ", 0) == 0) {
            out << "    bind 127.0.0.1:" << port << "\n";
        } else if (trimmed.rfind("server ", 0) == 0) {
            if (serversWritten) continue;
            for (size_t i = 0; i < instances.size(); ++i) {
                out << "    server rankd" << i + 1 << " 127.0.0.1:" << instances[i] << "\n";
            }
            serversWritten = true;
        } else {
            out << line << "\n";
        }
    }
    return out.str();
}

TestCluster::TestCluster(int instances, const std::vector<std::string>& rankdArgs) {
    _secretFile = _folder.Path() / "signing-secret";
    {
        const int fd = ::open(_secretFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const std::string secret = "a-cluster-secret-of-at-least-32-bytes-for-tests";
        if (fd < 0 || ::write(fd, secret.data(), secret.size()) != static_cast<ssize_t>(secret.size())) {
            throw std::runtime_error("cannot write the secret");
        }
        ::close(fd);
    }
    // The database's user passes through to its own folder; nothing else here is readable to it.
    std::filesystem::permissions(_folder.Path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_exec);
    _database = std::make_unique<ThrowawayPostgres>(_folder.Path() / "postgres");
    for (int i = 0; i < instances; ++i) {
        std::vector<std::string> args = {"--port",
                                         "0",
                                         "--store",
                                         _database->Url(),
                                         "--secret-file",
                                         _secretFile.string(),
                                         "--signups-per-hour",
                                         "100000",
                                         "--writes-per-minute",
                                         "100000",
                                         "--streams-per-address",
                                         "100000"};
        args.insert(args.end(), rankdArgs.begin(), rankdArgs.end());
        _instances.push_back(std::make_unique<ChildProcess>(RANKD_EXE, args));
        const uint16_t port = _instances.back()->WaitForPort(10s);
        if (port == 0)
            throw std::runtime_error("ricochet-rankd did not start: " + _instances.back()->Output());
        _instancePorts.push_back(port);
    }
    std::ifstream deployed(DEPLOY_DIR "/haproxy.cfg");
    std::stringstream text;
    text << deployed.rdbuf();
    _balancerPort = FreePort();
    const std::filesystem::path config = _folder.Path() / "haproxy.cfg";
    std::ofstream(config) << BalancerConfig(text.str(), _balancerPort, _instancePorts);
    _balancer =
        std::make_unique<ChildProcess>("haproxy", std::vector<std::string>{"-db", "-f", config.string()});
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!Accepts(_balancerPort)) {
        if (std::chrono::steady_clock::now() > deadline || _balancer->WaitExit(0ms) >= 0) {
            throw std::runtime_error("haproxy did not start: " + _balancer->Output());
        }
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace server::test
