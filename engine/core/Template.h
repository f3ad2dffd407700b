#pragma once
// A template is a factory for a scene object with its components: "copying a template" calls it.
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class SceneObject;

struct Template {
    std::string name;
    glm::vec3 localScale{1.0f};               // the scale every copy starts with (pools reset to it)
    std::function<void(SceneObject&)> build;  // adds the copy's components and child objects
};

}  // namespace engine
