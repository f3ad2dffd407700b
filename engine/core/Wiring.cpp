#include "engine/core/Wiring.h"

namespace engine {

bool Wiring::Resolve(std::vector<std::string>& errors) {
    size_t before = errors.size();
    for (auto& name : _duplicates) errors.push_back("provider registered twice: " + name);
    for (auto& request : _requests)
        if (!_providers.count(request.type)) errors.push_back("no provider for member " + request.member);
    if (errors.size() != before) return false;
    for (auto& request : _requests) request.assign(_providers[request.type]);
    return true;
}

}  // namespace engine
