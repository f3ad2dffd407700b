# What CI checks beyond the tests themselves: warnings as errors, a ThreadSanitizer build of the
# tests that start threads, and libFuzzer targets for every parser of outside input. Each is an
# option, so one build serves several checks (scripts/test.sh says which build runs which).

option(RICOCHET_WERROR "Treat every compiler warning as an error" OFF)
option(RICOCHET_TSAN "Build with ThreadSanitizer; build and run the THREADED tests only" OFF)
option(RICOCHET_FUZZ "Build the libFuzzer targets under fuzz/ (Clang, with RICOCHET_SANITIZE)" OFF)

if(RICOCHET_WERROR)
  add_compile_options(-Werror)
endif()

if(RICOCHET_TSAN)
  if(RICOCHET_SANITIZE)
    message(FATAL_ERROR "RICOCHET_TSAN and RICOCHET_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(RICOCHET_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT RICOCHET_SANITIZE)
    message(FATAL_ERROR "RICOCHET_FUZZ needs Clang and RICOCHET_SANITIZE (use the clang preset)")
  endif()
  # Every object carries libFuzzer's coverage counters, so a target is guided through the parser's
  # own code and not just its entry point; only the fuzz executables link libFuzzer's main.
  # Clang 14 cannot assemble a coroutine that carries both coverage counters and the function-type
  # check of UBSan ("Cannot represent a difference across sections"): that one check stays off.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

# The test binaries ThreadSanitizer runs: `cmake --build <tsan build> --target threaded_tests`
# builds them, `ctest -L threaded` runs them. A binary joins with THREADED in its ricochet_test.
add_custom_target(threaded_tests)

# Called by ricochet_test once its cases are discovered; sets what every case runs with:
#   - SDL's and OpenAL Soft's dummy drivers (a windowed case asks for X itself);
#   - WINDOWED: each case alone (see ricochet_test);
#   - labels for `ctest -L`: the binary's name, "windowed", "threaded".
# gtest_discover_tests splits list values given as its PROPERTIES, so the properties are set by a
# script CTest reads after the discovered list (<name>_TESTS).
function(ricochet_test_properties name windowed threaded)
  set(_labels ${name})
  set(_serial FALSE)
  if(windowed)
    list(APPEND _labels windowed)
    set(_serial TRUE)
  endif()
  if(threaded)
    list(APPEND _labels threaded)
    add_dependencies(threaded_tests ${name})
  endif()
  set(_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${_script}"
    "if(DEFINED ${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT \"ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy\"\n"
    "    RUN_SERIAL ${_serial}\n"
    "    LABELS \"${_labels}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_script}")
endfunction()

# ricochet_fuzz(name [EXTENDED] SOURCES ... DEPS ... [SEEDS dir...] [DICT file]): a libFuzzer
# executable fuzz_<name>. Its seed corpus is kept in the tree in corpus/<name> beside its CMakeLists,
# with more seeds read (never written) from SEEDS; DICT is a libFuzzer dictionary beside it.
# scripts/fuzz.sh runs every target listed in <build>/fuzz_targets.txt; an EXTENDED one (too slow
# for seconds to tell anything) only with --extended or by name.
function(ricochet_fuzz name)
  cmake_parse_arguments(ARG "EXTENDED" "DICT" "SOURCES;DEPS;SEEDS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets fuzz_${name})
  set(_dict -)
  if(ARG_DICT)
    set(_dict "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT}")
  endif()
  set(_kind short)
  if(ARG_EXTENDED)
    set(_kind extended)
  endif()
  # One line per target, fields apart by tabs: executable, short or extended, dictionary (- for
  # none), corpus, further seed folders.
  list(JOIN ARG_SEEDS "\t" _seeds)
  set_property(GLOBAL APPEND PROPERTY RICOCHET_FUZZ_TARGETS
    "$<TARGET_FILE:fuzz_${name}>\t${_kind}\t${_dict}\t${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}\t${_seeds}")
endfunction()

# The fuzz folders, added after every library exists; writes the list scripts/fuzz.sh reads.
function(ricochet_add_fuzz_folders)
  if(NOT RICOCHET_FUZZ)
    return()
  endif()
  add_custom_target(fuzz_targets)
  ricochet_add_folders("fuzz/*/CMakeLists.txt")
  get_property(_targets GLOBAL PROPERTY RICOCHET_FUZZ_TARGETS)
  list(JOIN _targets "\n" _text)
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz_targets.txt" CONTENT "${_text}\n")
endfunction()
