#pragma once
// What an ad load asks for: built once, passed by value. Test devices get test ads whatever the ad
// unit, so a developer's phone never counts as a real viewer.
#include <string>
#include <utility>
#include <vector>

namespace engine::ads {

class AdRequest {
  public:
    class Builder {
      public:
        Builder& AddTestDevice(std::string deviceId) {
            _testDevices.push_back(std::move(deviceId));
            return *this;
        }
        AdRequest Build() const { return AdRequest(_testDevices); }

      private:
        std::vector<std::string> _testDevices;
    };

    AdRequest() = default;
    const std::vector<std::string>& TestDevices() const { return _testDevices; }

  private:
    explicit AdRequest(std::vector<std::string> testDevices) : _testDevices(std::move(testDevices)) {}
    std::vector<std::string> _testDevices;
};

}  // namespace engine::ads
