#pragma once
// Owns the shared materials by name. Pointers it hands out stay valid as long as the library (the
// render resources live as long as the scene). Set-up only: creating allocates.
#include <deque>
#include <string>
#include <string_view>

#include "engine/render/Material.h"

namespace engine {

class MaterialLibrary {
  public:
    // Creates a material; a second one of an existing name replaces nothing and returns the first.
    Material& Create(std::string name, ShaderKind kind, BlendMode blend = BlendMode::Opaque);
    Material* Find(std::string_view name);
    const Material* Find(std::string_view name) const;
    size_t Count() const { return _materials.size(); }
    // Calls visit(const Material&) for every material, in the order they were created.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const Material& m : _materials) visit(m);
    }

  private:
    std::deque<Material> _materials;  // deque: references survive growth
};

}  // namespace engine
