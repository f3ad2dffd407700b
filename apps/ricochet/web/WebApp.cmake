# The game as a browser page (included by ../CMakeLists.txt under Emscripten): ricochet.js,
# ricochet.wasm and ricochet.data (the assets and the UI's two fonts, preloaded into the page's file
# system), which scripts/web.sh puts beside this folder's index.html, loader.js and style.css.
set(_fonts /usr/share/fonts/truetype/dejavu)
foreach(_font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${_fonts}/${_font}")
    message(FATAL_ERROR "${_fonts}/${_font} is missing: install fonts-dejavu-core")
  endif()
endforeach()

add_executable(ricochet WebMain.cpp RankingFiles.cpp SessionSummary.cpp)
target_link_libraries(ricochet PRIVATE ricochet_app game_session game_scene engine_platform engine_core)
file(GLOB _assets CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
set(_pre_js "${CMAKE_CURRENT_LIST_DIR}/saves.js")
set_property(TARGET ricochet APPEND PROPERTY LINK_DEPENDS ${_assets} "${_pre_js}")
target_link_options(ricochet PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_ricochet_summary,_ricochet_soft_keyboard_field_at
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  -lidbfs.js
  "SHELL:--pre-js ${_pre_js}"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file *.md"
  "SHELL:--preload-file ${_fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${_fonts}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
