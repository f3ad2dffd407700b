#pragma once
// Everything the engine demo is made of, with its defaults in one place: the L-shaped road, the
// ball's motion, the effects and the look. The app, its test and the benchmark all build the scene
// from one of these, so they run exactly the same thing.
#include <cstdint>

#include <glm/glm.hpp>

namespace demo {

struct DemoSettings {
    uint64_t seed = 1;       // the scene's shared random source (blip pitches) and the burst's seed
    bool autotap = false;    // tap by itself, so an unattended run shows turns
    int autotapFrames = 90;  // frames between two automatic taps

    // Road: the first stretch runs along +z from the origin; its last tile is the junction, where the
    // second stretch branches off along +x. Tiles are 1 x 10 x 1 pillars with their top at y = -0.5.
    int firstStretchTiles = 6;
    int secondStretchTiles = 5;  // not counting the junction
    float wallThickness = 0.25f;
    float wallWidth = 1.2f;  // a little wider than a tile, so two walls meet at the corner
    float wallHeight = 1.0f;

    // Ball: rides just above the tiles, bounces between the two walls of the stretch it is on.
    float ballRadius = 0.4f;
    float ballHeight = -0.1f;
    float ballSpeed = 4.5f;           // units per second
    float startOffset = 1.0f;         // units from the first tile's centre along the first stretch
    float launchDelaySeconds = 0.4f;  // after a reset the ball waits this long before it sets off

    // Bounce feedback.
    float punch = 0.22f;  // added to the ball's scale at the peak of the punch
    float punchSeconds = 0.3f;
    int punchVibrato = 8;
    float blipVolume = 0.8f;
    float blipPitchSpread = 0.06f;  // each blip's pitch is 1 +- this, from the shared random source
    int burstParticles = 22;

    // Camera: orthographic, yawed and tilted into a three-quarter view of the whole L.
    float cameraYawDegrees = 45.0f;
    float cameraPitchDegrees = 35.0f;
    float cameraSize = 5.5f;  // half the visible height, world units
    glm::vec3 cameraTarget{1.5f, -0.8f, 4.0f};

    // Window points the headless UI pretends to have, so injected pointer positions mean the same
    // with and without a window.
    glm::ivec2 windowPoints{540, 960};
};

// Where the two stretches meet: the last tile of the first stretch, at the ball's height.
inline glm::vec3 JunctionPoint(const DemoSettings& s) {
    return {0.0f, s.ballHeight, static_cast<float>(s.firstStretchTiles - 1)};
}

// Where the ball starts, and where Reset puts it back.
inline glm::vec3 StartPoint(const DemoSettings& s) {
    return {0.0f, s.ballHeight, s.startOffset};
}

}  // namespace demo
