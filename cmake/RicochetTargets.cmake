include(GoogleTest)

function(ricochet_add_folders pattern)
  file(GLOB _lists CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${pattern}")
  list(SORT _lists)
  foreach(_list IN LISTS _lists)
    get_filename_component(_dir "${_list}" DIRECTORY)
    add_subdirectory("${_dir}")
  endforeach()
endfunction()

# ricochet_library(name SOURCES ... DEPS ...): one library per source folder, included as
# "engine/core/Scene.h" from the repository root.
function(ricochet_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# ricochet_test(name [WINDOWED] [THREADED] SOURCES ... DEPS ...): a GoogleTest binary whose cases
# CTest lists one by one. THREADED puts it in the ThreadSanitizer build (cmake/Checks.cmake).
# WINDOWED marks a binary whose cases open a window or a GL context: CTest runs each of them alone.
# Under one (virtual) display a new window takes the focus from the others, and a game window that
# loses the focus pauses its loop, so windowed cases side by side wait on each other.
function(ricochet_test name)
  cmake_parse_arguments(ARG "WINDOWED;THREADED" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  ricochet_test_properties(${name} "${ARG_WINDOWED}" "${ARG_THREADED}")  # cmake/Checks.cmake
endfunction()

# ricochet_bench(name SOURCES ... DEPS ...): a Google Benchmark binary (not run by CTest).
function(ricochet_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} bench_support benchmark::benchmark)
endfunction()
