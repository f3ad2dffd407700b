/*
 * Keeps materials unique by name: Create runs the same linear scan as Find before it adds
 * anything, so on a repeated name the kind and blend passed in are ignored.
 */
#include "engine/render/MaterialLibrary.h"

namespace engine {

Material& MaterialLibrary::Create(std::string name, ShaderKind kind, BlendMode blend) {
    if (Material* existing = Find(name)) return *existing;
    return _materials.emplace_back(std::move(name), kind, blend);
}

Material* MaterialLibrary::Find(std::string_view name) {
    for (Material& m : _materials)
        if (m.Name() == name) return &m;
    return nullptr;
}

const Material* MaterialLibrary::Find(std::string_view name) const {
    for (const Material& m : _materials)
        if (m.Name() == name) return &m;
    return nullptr;
}

}  // namespace engine
