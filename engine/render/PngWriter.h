#pragma once
// Writes RGBA8 pixels as a PNG file (screenshots, texture dumps in tools).
#include <cstdint>
#include <string>

namespace engine {

// rows: height rows of width * 4 bytes; bottomUp: the first row is the bottom of the picture (as GL
// reads it). False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp = false);

}  // namespace engine
