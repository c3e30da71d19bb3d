# The browser build's libraries under the names the desktop build finds them
# by: the static WebAssembly libraries of tools/web/build_deps.sh (Debian's
# source packages) and the header-only libraries it copies.
set(RK_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps CACHE PATH "Where tools/web/build_deps.sh put the libraries")
if(NOT EXISTS ${RK_WEB_DEPS}/lib/.complete)
  message(FATAL_ERROR "No web libraries in ${RK_WEB_DEPS}: run tools/web/build_deps.sh first")
endif()
file(GLOB rk_sdl_src LIST_DIRECTORIES true ${RK_WEB_DEPS}/src/libsdl2-2*)
file(GLOB rk_bullet_src LIST_DIRECTORIES true ${RK_WEB_DEPS}/src/bullet-3*)
file(GLOB rk_imgui_src LIST_DIRECTORIES true ${RK_WEB_DEPS}/src/imgui-1*)

function(rk_web_lib name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files "")
  foreach(l ${A_LIBS})
    list(APPEND files ${RK_WEB_DEPS}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${files}" INTERFACE_LINK_OPTIONS "${A_OPTIONS}")
endfunction()

# SDL's browser audio resumes its context on the first touch with these
# (a file, as the names start with "$").
rk_web_lib(SDL2::SDL2 INCLUDES ${rk_sdl_src}/include LIBS SDL2
  OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library_funcs.json")
rk_web_lib(PkgConfig::BULLET INCLUDES ${rk_bullet_src}/src LIBS BulletDynamics BulletCollision LinearMath)
rk_web_lib(SQLite::SQLite3 INCLUDES ${RK_WEB_DEPS}/sqlite LIBS sqlite3)
rk_web_lib(PkgConfig::IMGUI INCLUDES ${rk_imgui_src} LIBS imgui)
rk_web_lib(PkgConfig::STB INCLUDES ${RK_WEB_DEPS}/include/stb LIBS headerimpls)
rk_web_lib(TinyGLTF::TinyGLTF INCLUDES ${RK_WEB_DEPS}/include)
rk_web_lib(nlohmann_json::nlohmann_json INCLUDES ${RK_WEB_DEPS}/include)
rk_web_lib(glm::glm INCLUDES ${RK_WEB_DEPS}/include)
# libc++ 13 gaps (<coroutine> and the like), filled by small shims.
rk_web_lib(RkWebShims INCLUDES ${CMAKE_SOURCE_DIR}/tools/web/shims)
