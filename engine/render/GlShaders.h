#pragma once
// GLSL sources of the GL renderer (internal to engine/render). Written in the subset that GLSL ES 3.00
// shares with 330 core, so a WebGL2 build only swaps the version line.
namespace engine::glsl {

// The version line every shader starts with: "#version 330 core" on the desktop, "#version 300 es"
// in the browser (WebGL2).
extern const char* const VERSION;

extern const char* const MESH_VERTEX;
extern const char* const MESH_FRAGMENT;
extern const char* const BACKDROP_VERTEX;
extern const char* const BACKDROP_FRAGMENT;
extern const char* const TRAIL_VERTEX;
extern const char* const TRAIL_FRAGMENT;

}  // namespace engine::glsl
