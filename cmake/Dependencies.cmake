# Every third-party library comes from a Debian package (scripts/install-deps.sh installs them).
# The browser build takes them from its own folder (cmake/WebDependencies.cmake).
if(EMSCRIPTEN)
  include(cmake/WebDependencies.cmake)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(spdlog REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
# stb's headers live under stb/, the implementations in libstb.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(Boost 1.74 REQUIRED)

# Friendly aliases so that folder CMakeLists read the same whatever the package calls itself.
add_library(deps::sdl2 ALIAS PkgConfig::SDL2)
add_library(deps::glew ALIAS PkgConfig::GLEW)
add_library(deps::bullet ALIAS PkgConfig::BULLET)
add_library(deps::openal ALIAS PkgConfig::OPENAL)
add_library(deps::imgui ALIAS PkgConfig::IMGUI)
add_library(deps::fontconfig ALIAS PkgConfig::FONTCONFIG)
add_library(deps::curl ALIAS PkgConfig::CURL)
add_library(deps::sqlite3 ALIAS PkgConfig::SQLITE3)
add_library(deps::openssl ALIAS PkgConfig::OPENSSL)
add_library(deps::stb ALIAS PkgConfig::STB)
