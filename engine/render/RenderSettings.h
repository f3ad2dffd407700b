#pragma once
// Scene-wide look: the backdrop gradient used when no backdrop renderer is visible, the ambient
// light, and the sun used when the scene has no DirectionalLight. Defaults are a soft pastel day.
#include <glm/glm.hpp>

namespace engine {

struct RenderSettings {
    glm::vec4 backdropTop{0.62f, 0.80f, 0.95f, 1.0f};
    glm::vec4 backdropBottom{0.98f, 0.86f, 0.90f, 1.0f};
    // Hemisphere ambient: faces pointing up take sky, faces pointing down take ground.
    glm::vec3 ambientSky{0.62f, 0.64f, 0.70f};
    glm::vec3 ambientGround{0.42f, 0.40f, 0.42f};
    glm::vec3 defaultLightDirection{0.35f, -0.85f, 0.40f};  // travels down, away from a default camera
    glm::vec3 defaultLightColor{0.55f, 0.54f, 0.52f};
    // Objects whose bounds lie wholly outside the camera's view are skipped.
    bool frustumCulling = true;
};

// What the last frame drew. Draw calls count the backdrop, every batch and every trail.
struct FrameStats {
    int drawCalls = 0;
    int batches = 0;          // instanced draws of one mesh + material kind
    int instances = 0;        // mesh instances and particles drawn
    int particles = 0;
    int trails = 0;
    int trailVertices = 0;
    int culled = 0;           // renderers skipped by the view test
};

}  // namespace engine
