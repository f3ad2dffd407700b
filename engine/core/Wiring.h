#pragma once
// Dependency wiring: providers registered by type, members filled in one step before any Awake.
// A member left without a provider (or a type provided twice) is a set-up error naming the member.
#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Wiring {
public:
    template <class T>
    void Provide(T& instance) {
        auto key = std::type_index(typeid(T));
        if (_providers.count(key)) {
            _duplicates.push_back(key.name());
            return;
        }
        _providers[key] = &instance;
    }

    // memberName names the member in errors, e.g. "KVSurrogate._spawner".
    template <class T>
    void Require(T*& member, std::string memberName) {
        auto key = std::type_index(typeid(T));
        _requests.push_back({key, std::move(memberName), [&member](void* p) { member = static_cast<T*>(p); }});
    }

    // Fills every required member. Returns false (filling nothing) and one message per problem when a
    // provider is missing or provided twice.
    bool Resolve(std::vector<std::string>& errors);

    size_t RequestCount() const { return _requests.size(); }

private:
    struct Request {
        std::type_index type;
        std::string member;
        std::function<void(void*)> assign;
    };
    std::unordered_map<std::type_index, void*> _providers;
    std::vector<Request> _requests;
    std::vector<std::string> _duplicates;
};

}  // namespace engine
