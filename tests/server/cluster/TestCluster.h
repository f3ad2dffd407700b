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
#include "tests/server/support/ThrowawayPostgres.h"

namespace server::test {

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
