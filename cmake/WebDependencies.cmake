# The browser build's libraries (Emscripten): what cmake/Dependencies.cmake finds on the desktop,
# here from two places only:
#   - RICOCHET_WEB_DEPS, the folder scripts/web.sh fills with Bullet, Dear ImGui (SDL2 + OpenGL3 ES3
#     back ends), SDL2 and stb built with emcc from Debian's source packages of the desktop's versions;
#   - the desktop's header-only Debian packages (glm, nlohmann-json, spdlog over fmt, stb), seen
#     through a folder of links: /usr/include itself would hand emcc the host's C library headers.
# OpenAL and GLES3 are Emscripten's own (Web Audio, WebGL2). No pthreads: the page needs no
# cross-origin isolation, so every thread the game would start has a main-thread path instead.
set(RICOCHET_WEB_DEPS "" CACHE PATH "Third-party libraries built with emcc (scripts/web.sh fills it)")
if(NOT RICOCHET_WEB_DEPS OR NOT EXISTS "${RICOCHET_WEB_DEPS}/.complete")
  message(FATAL_ERROR "The browser build needs RICOCHET_WEB_DEPS, the libraries scripts/web.sh builds "
                      "(got '${RICOCHET_WEB_DEPS}'): run scripts/web.sh --build-only")
endif()
set(_web "${RICOCHET_WEB_DEPS}")

set(_host "${CMAKE_BINARY_DIR}/host-include")
foreach(_dir glm nlohmann spdlog fmt stb)
  if(NOT EXISTS "/usr/include/${_dir}")
    message(FATAL_ERROR "/usr/include/${_dir} is missing: scripts/web.sh installs its Debian package")
  endif()
  file(MAKE_DIRECTORY "${_host}")
  file(CREATE_LINK "/usr/include/${_dir}" "${_host}/${_dir}" SYMBOLIC)
endforeach()

# A header-only or prebuilt library as an imported target: web_library(name INCLUDES ... LIBS ...
# DEFINES ... LINK ...).
function(web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  foreach(_include IN LISTS ARG_INCLUDES)
    if(NOT EXISTS "${_include}")
      message(FATAL_ERROR "${name}: ${_include} is missing (rebuild with scripts/web.sh)")
    endif()
  endforeach()
  set(_libs)
  foreach(_lib IN LISTS ARG_LIBS)
    if(NOT EXISTS "${_web}/lib/lib${_lib}.a")
      message(FATAL_ERROR "${name}: ${_web}/lib/lib${_lib}.a is missing (rebuild with scripts/web.sh)")
    endif()
    list(APPEND _libs "${_web}/lib/lib${_lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
    INTERFACE_LINK_LIBRARIES "${_libs};${ARG_LINK}")
endfunction()

web_library(glm::glm INCLUDES "${_host}")
web_library(nlohmann_json::nlohmann_json INCLUDES "${_host}")
# Debian's spdlog expects an external fmt; both are compiled into whoever includes them.
web_library(spdlog::spdlog INCLUDES "${_host}" DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
web_library(Threads::Threads)

web_library(deps::sdl2 INCLUDES "${_web}/include/SDL2" LIBS SDL2)
web_library(deps::bullet INCLUDES "${_web}/include/bullet" LIBS BulletDynamics BulletCollision LinearMath)
web_library(deps::stb INCLUDES "${_host}" LIBS stb)
web_library(deps::imgui INCLUDES "${_web}/include/imgui" LIBS imgui LINK deps::stb deps::sdl2)
web_library(deps::openal LINK "-lopenal")
# WebGL2 needs no loader, and the UI's fonts are preloaded files rather than fontconfig's.
web_library(deps::glew LINK "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2")
web_library(deps::fontconfig)

# Whatever else: one C++ ABI for everything (wasm exceptions: the scene file's and the saves'
# parsers catch nlohmann's), SDL2 from the library above and not Emscripten's own JS one.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sUSE_SDL=0)
# libc++ 13 keeps the coroutine names in std::experimental (engine/platform/libcxx13 brings them
# into std); clang warns about every coroutine found there.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# What libc++ 13 lacks of C++20 beside the coroutines (std::jthread, std::pmr, floating-point
# <charconv>): headers of the same names in engine/platform/libcxx13, ahead of libc++'s own.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/engine/platform/libcxx13")
