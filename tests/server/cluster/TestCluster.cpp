/*
 * Brings up a whole cluster for one test and hands back its ports and processes. The constructor
 * works in the order of dependence: the secret file, the database, the instances that need both,
 * then HAProxy, whose configuration needs the instances' ports. Each stage is waited for or
 * throws, so a constructed TestCluster already accepts connections on its balancer port. The
 * configuration is the deployed one with its addresses rewritten, so tests run against the same
 * balancer rules.
 */
#include "tests/server/cluster/TestCluster.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/server/support/TestHttpClient.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;

// Opens a connection and drops it without sending a request. The client's constructor throws when
// it can't connect, which counts as not ready.
bool Accepts(uint16_t port) {
    try {
        TestHttpClient client(port, 500ms);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Copies the configuration line by line and replaces just the bind and server lines. The whole
// list of instances is written where the first server line stood, and later server lines are
// dropped, so the number of instances needn't match the deployed file.
std::string BalancerConfig(const std::string& deployed, uint16_t port,
                           const std::vector<uint16_t>& instances) {
    std::istringstream in(deployed);
    std::ostringstream out;
    std::string line;
    bool serversWritten = false;
    while (std::getline(in, line)) {
        // A blank line has no first non-space, and the npos is cut down to the line's length. A
        // line of four spaces gives substr(4), an empty string, where substr(npos) would throw.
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
        // O_EXCL insists on a new file, and mode 0600 keeps the secret readable to its owner
        // alone.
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
        // Port 0 lets the system choose, and WaitForPort learns the result. The limits are set
        // high because a test's requests all come from one address.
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
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // HAProxy reads it.
    std::ofstream(config) << BalancerConfig(text.str(), _balancerPort, _instancePorts);
    // With -db HAProxy stays in the foreground, so the child process is the balancer itself and
    // ends with it.
    _balancer =
        std::make_unique<ChildProcess>("haproxy", std::vector<std::string>{"-db", "-f", config.string()});
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!Accepts(_balancerPort)) {
        // A WaitExit result of 0 or more means that HAProxy has already exited, for example over a
        // bad configuration, so there is no point in waiting out the 5 seconds.
        if (std::chrono::steady_clock::now() > deadline || _balancer->WaitExit(0ms) >= 0) {
            throw std::runtime_error("haproxy did not start: " + _balancer->Output());
        }
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace server::test
