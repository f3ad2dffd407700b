#pragma once
// Scene-wide look: the backdrop gradient used when no backdrop renderer is visible, the ambient
// light, and the sun used when the scene has no DirectionalLight. Defaults are a soft pastel day.
#include <glm/glm.hpp>

namespace engine {

struct RenderSettings {
    glm::vec4 backdropTop{0.62f, 0.80f, 0.95f, 1.0f};
    glm::vec4 backdropBottom{0.98f, 0.86f, 0.90f, 1.0f};
    // Hemisphere ambient: faces pointing up take sky, faces pointing down take ground.
    // With the default sun a top face ends near full tint and the two sides a three-quarter camera
    // sees near 70% and 62%: every face of a tile reads apart without going dark.
    glm::vec3 ambientSky{0.58f, 0.59f, 0.63f};
    glm::vec3 ambientGround{0.42f, 0.41f, 0.44f};
    glm::vec3 defaultLightDirection{0.3f, -1.0f, 0.5f};  // travels down and along +z, +x
    glm::vec3 defaultLightColor{0.45f, 0.44f, 0.42f};
    // Height fade: lit surfaces below fadeStartY melt into the backdrop over fadeDepth units, so the
    // road's tall pillars dissolve downwards instead of ending in a hard edge. fadeDepth <= 0: off.
    float fadeStartY = -0.5f;
    float fadeDepth = 4.5f;
    // Objects whose bounds lie wholly outside the camera's view are skipped.
    bool frustumCulling = true;
    // The GL renderer draws every combination the materials allow, unseen, before the first frame
    // (ShaderWarmUp), so that a driver compiling shaders on first use does not stall a later one.
    bool shaderWarmUp = true;
};

// What the last frame drew. Draw calls count the backdrop, every batch and every trail.
struct FrameStats {
    int drawCalls = 0;
    int batches = 0;    // instanced draws of one mesh + material kind
    int instances = 0;  // mesh instances and particles drawn
    int particles = 0;
    int trails = 0;
    int trailVertices = 0;
    int culled = 0;  // renderers skipped by the view test
};

}  // namespace engine
