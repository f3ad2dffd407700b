/*
 * Records providers and member requests under their exact type, then fills the members in one
 * pass. Register and NameType only collect; Resolve checks every request before it writes the
 * first member, so a failed set-up leaves the members as they were. Names serve the messages
 * alone: lookups go by std::type_index.
 */
#include "engine/core/Wiring.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop the namespaces of the outer name only: "engine::Pool<game::Wall>" keeps its argument whole.
    size_t end = name.find('<');
    // In "engine::Pool<game::Wall>" the '<' is at 12 and the last "::" before it at 6, so erase(0,
    // 8) leaves "Pool<game::Wall>".
    size_t colons = name.rfind("::", end == std::string::npos ? std::string::npos : end);
    if (colons != std::string::npos && (end == std::string::npos || colons < end)) name.erase(0, colons + 2);
    return name;
}

void Wiring::Register(std::type_index type, void* instance, std::string name, bool keepName) {
    NameType(type, std::move(name), keepName);
    auto it = _providers.find(type);
    if (it == _providers.end()) {
        _providers.emplace(type, instance);
    } else if (it->second != instance) {
        // The first instance stays the provider; registering that same instance again is no
        // duplicate.
        _duplicates.push_back(type);
    }
}

void Wiring::NameType(std::type_index type, std::string name, bool keepExisting) {
    if (keepExisting && _names.count(type)) return;
    _names[type] = std::move(name);
}

const std::string& Wiring::NameOf(std::type_index type) const {
    return _names.at(type);
}

bool Wiring::Resolve(std::vector<std::string>& errors) {
    size_t before = errors.size();
    for (auto& type : _duplicates) errors.push_back("provider registered twice: " + NameOf(type));
    for (auto& request : _requests)
        if (!_providers.count(request.type))
            errors.push_back("no provider for member " + request.member + " (" + NameOf(request.type) + ")");
    if (errors.size() != before) return false;
    for (auto& request : _requests) request.assign(_providers[request.type]);
    return true;
}

}  // namespace engine
