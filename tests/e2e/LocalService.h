#pragma once
// The real ranking service for the game's end-to-end tests: in-process on 127.0.0.1, with a data
// folder of its own that outlives a stop, so a test can stop it and start it again on the same port
// with everything it kept. Short keep-alives so that dead streams are noticed quickly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "server/ranking/RankingService.h"

namespace e2e {

class LocalService {
  public:
    LocalService() {
        static std::atomic<int> made{0};
        _folder = std::filesystem::temp_directory_path() /
                  ("ricochet-e2e-service-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        std::filesystem::remove_all(_folder);
        Start();
    }
    ~LocalService() {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // On the port it had before when there was one.
    void Start() {
        server::ServiceOptions options;
        options.dataDir = _folder / "data";
        options.port = _port;
        options.ioThreads = 1;
        options.keepAlivePeriod = std::chrono::milliseconds(500);
        _service = std::make_unique<server::RankingService>(options);
        std::string error;
        ASSERT_TRUE(_service->Start(&error)) << error;
        _port = _service->Port();
    }
    void Stop() { _service.reset(); }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    const std::filesystem::path& Folder() const { return _folder; }

  private:
    std::filesystem::path _folder;
    uint16_t _port = 0;
    std::unique_ptr<server::RankingService> _service;
};

}  // namespace e2e
