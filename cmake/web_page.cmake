# The browser build's page: rockyard.js and rockyard.wasm from the web
# program, rockyard.data with the game's content (scenes, prefabs, assets
# and the UI font), and index.html, all in build/web/.
add_executable(rockyard src/app/web/web_main.cpp)
target_link_libraries(rockyard PRIVATE rk_app rk_game rk_platform)
set_target_properties(rockyard PROPERTIES SUFFIX ".js")
set(rk_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${rk_font})
  message(FATAL_ERROR "${rk_font} is missing (Debian package fonts-dejavu-core)")
endif()
set(rk_exports _main _rk_web_start _rk_web_storage_failed _rk_web_back _rk_web_hidden _rk_web_dump _rk_web_ui _rk_web_frames _malloc _free)
string(REPLACE ";" "," rk_exports "${rk_exports}")
target_link_options(rockyard PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -lidbfs.js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/web_runtime.js"
  -sEXPORTED_FUNCTIONS=${rk_exports}
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/game/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/prefabs@/game/prefabs"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/game/assets"
  "SHELL:--preload-file ${rk_font}@${rk_font}")
# The content is packed at link time: a changed scene relinks the page.
file(GLOB_RECURSE rk_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/prefabs/*
  ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET rockyard APPEND PROPERTY LINK_DEPENDS ${rk_content} ${CMAKE_SOURCE_DIR}/tools/web/web_runtime.js)
add_custom_command(TARGET rockyard POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/tools/web/index.html
  ${CMAKE_CURRENT_BINARY_DIR}/index.html)
