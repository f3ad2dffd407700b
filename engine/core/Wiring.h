#pragma once
// Dependency wiring: providers registered by type, members filled in one step before any Awake.
// A member left without a provider (or a type provided twice) is a set-up error naming the member
// and its type: "no provider for member Ship._engine (Engine)". Types match exactly
// (a member of a base type is not filled by a provider of a derived type). Main thread, set-up only.
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

// Readable name of a type for set-up messages: the demangled name without its namespaces
// ("game::StageSpawner" -> "StageSpawner").
std::string ReadableTypeName(const std::type_info& type);

class Wiring {
  public:
    // The instance stays owned by the caller (its scene object) and must outlive the wired members.
    template <class T>
    void Provide(T& instance) {
        Register(std::type_index(typeid(T)), &instance, ReadableTypeName(typeid(T)), /*keepName=*/true);
    }
    // typeName replaces the demangled name in messages about T.
    template <class T>
    void Provide(T& instance, std::string typeName) {
        Register(std::type_index(typeid(T)), &instance, std::move(typeName), /*keepName=*/false);
    }
    // Provides the scene's single component of type T. None leaves T unprovided (Resolve then names
    // every member that needed it); more than one is reported as a duplicate.
    template <class T>
    void ProvideFromScene(const Scene& scene) {
        for (T* found : scene.FindComponents<T>()) Provide(*found);
    }

    // memberName names the member in errors, e.g. "Ship._engine". The member must outlive
    // Resolve; it is written only there.
    template <class T>
    void Require(T*& member, std::string memberName) {
        auto key = std::type_index(typeid(T));
        NameType(key, ReadableTypeName(typeid(T)), /*keepExisting=*/true);
        _requests.push_back(
            {key, std::move(memberName), [&member](void* p) { member = static_cast<T*>(p); }});
    }
    template <class T>
    void Require(T*& member, std::string memberName, std::string typeName) {
        NameType(std::type_index(typeid(T)), std::move(typeName));
        Require(member, std::move(memberName));
    }

    // Fills every required member. Returns false (filling nothing) and one message per problem when a
    // provider is missing or provided twice.
    bool Resolve(std::vector<std::string>& errors);

    size_t RequestCount() const { return _requests.size(); }
    bool IsProvided(const std::type_info& type) const { return _providers.count(std::type_index(type)) != 0; }

  private:
    struct Request {
        std::type_index type;
        std::string member;
        std::function<void(void*)> assign;
    };
    void Register(std::type_index type, void* instance, std::string name, bool keepName);
    void NameType(std::type_index type, std::string name, bool keepExisting = false);
    const std::string& NameOf(std::type_index type) const;

    std::unordered_map<std::type_index, void*> _providers;
    std::unordered_map<std::type_index, std::string> _names;
    std::vector<Request> _requests;
    std::vector<std::type_index> _duplicates;
};

}  // namespace engine
