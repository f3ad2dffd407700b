#pragma once
// The shared ranking as a self-hoster runs it, started for one test: a throwaway PostgreSQL cluster
// (initdb into a temporary folder, run as an unprivileged user, loopback only), N ricochet-rankd
// processes sharing it and one signing secret, and HAProxy in front of them with deploy/haproxy.cfg.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/server/support/ChildProcess.h"
#include "tests/server/support/TemporaryFolder.h"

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

class TestCluster {
  public:
    // rankdArgs are added to every instance's command line.
    explicit TestCluster(int instances = 2, const std::vector<std::string>& rankdArgs = {});

    ThrowawayPostgres& Database() { return *_database; }
    uint16_t BalancerPort() const { return _balancerPort; }
    uint16_t InstancePort(size_t index) const { return _instancePorts.at(index); }
    size_t Instances() const { return _instances.size(); }
    ChildProcess& Instance(size_t index) { return *_instances.at(index); }
    const std::filesystem::path& SecretFile() const { return _secretFile; }

  private:
    TemporaryFolder _folder;
    std::filesystem::path _secretFile;
    std::unique_ptr<ThrowawayPostgres> _database;
    std::vector<std::unique_ptr<ChildProcess>> _instances;
    std::vector<uint16_t> _instancePorts;
    std::unique_ptr<ChildProcess> _balancer;
    uint16_t _balancerPort = 0;
};

// deploy/haproxy.cfg with its bind line on 127.0.0.1:port and one server line per instance port.
std::string BalancerConfig(const std::string& deployed, uint16_t port,
                           const std::vector<uint16_t>& instances);

}  // namespace server::test
