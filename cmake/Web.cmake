# The browser page: the same library built with emscripten, without the SDL back end, plus the
# web back end, a small JavaScript of ours and the page. Configure with
#   emcmake cmake -S . -B build/web-build && cmake --build build/web-build
# (scripts/web.sh does that, writing the page into build/web/).
# The web decodes Ogg Vorbis with stb_vorbis behind a vorbisfile-shaped shim (platform/web/include),
# so the game's decoder is the same code in both builds.
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include PATH_SUFFIXES stb REQUIRED NO_CMAKE_FIND_ROOT_PATH)
add_library(tattoo_stb_vorbis STATIC platform/web/StbVorbisFile.cpp)
target_include_directories(tattoo_stb_vorbis BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/platform/web/include)
target_include_directories(tattoo_stb_vorbis SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(tattoo_stb_vorbis PRIVATE tattoo_options)
target_compile_options(tattoo_stb_vorbis PRIVATE -fexceptions -msimd128)

target_include_directories(tattoo_core SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(tattoo_core PUBLIC tattoo_stb_vorbis)
# WebAssembly SIMD (every current browser has it) for the plasma's vector route.
target_compile_options(tattoo_core PUBLIC -fexceptions -msimd128)

add_library(tattoo_web STATIC)
target_link_libraries(tattoo_web PUBLIC tattoo_core)
include(cmake/Sources.cmake)

set(TATTOO_WEB_OUTPUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page's files are written")
set(TATTOO_WEB_PAGE ${TATTOO_WEB_OUTPUT})
file(GLOB TATTOO_WEB_PRE_JS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.pre.js)
list(SORT TATTOO_WEB_PRE_JS)
add_executable(tattoo_page app/web/WebMain.cpp app/web/PlasmaBench.cpp)
target_link_libraries(tattoo_page PRIVATE tattoo_web)
set_target_properties(tattoo_page PROPERTIES OUTPUT_NAME tattoo SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${TATTOO_WEB_PAGE})
set(TATTOO_WEB_LINK_OPTIONS
    -fexceptions
    # One thread: the game's message loop and sleeps stay as they are, the sleeps yield.
    -sASYNCIFY=1
    -sASYNCIFY_STACK_SIZE=65536
    "-sASYNCIFY_IMPORTS=['tattoo_page_wait_paint','tattoo_page_yield','tattoo_page_wait_shown']"
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sTOTAL_STACK=1048576
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString
    --js-library ${CMAKE_SOURCE_DIR}/platform/web/library_tattoo.js)
foreach(pre IN LISTS TATTOO_WEB_PRE_JS)
    list(APPEND TATTOO_WEB_LINK_OPTIONS --pre-js ${pre})
endforeach()
target_link_options(tattoo_page PRIVATE ${TATTOO_WEB_LINK_OPTIONS})
set_property(TARGET tattoo_page APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/web/library_tattoo.js ${TATTOO_WEB_PRE_JS})

# The static files beside the script and the wasm.
file(GLOB TATTOO_WEB_STATIC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html
    ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/tattoo-page.js
    ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
set(TATTOO_WEB_COPIED)
set(TATTOO_WEB_FILES tattoo.js tattoo.wasm icon.png)
foreach(file IN LISTS TATTOO_WEB_STATIC)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${TATTOO_WEB_PAGE}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${TATTOO_WEB_PAGE}/${name}
        DEPENDS ${file} VERBATIM)
    list(APPEND TATTOO_WEB_COPIED ${TATTOO_WEB_PAGE}/${name})
    list(APPEND TATTOO_WEB_FILES ${name})
endforeach()
# The desktop's 64 x 64 icon is the page's too; the home screen's come from the same generator.
add_custom_command(OUTPUT ${TATTOO_WEB_PAGE}/icon.png
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/icons/tattoo-64.png
        ${TATTOO_WEB_PAGE}/icon.png
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/icons/tattoo-64.png VERBATIM)
list(APPEND TATTOO_WEB_COPIED ${TATTOO_WEB_PAGE}/icon.png)
file(GLOB TATTOO_WEB_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/icons/web/*.png)
foreach(file IN LISTS TATTOO_WEB_ICONS)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${TATTOO_WEB_PAGE}/icons/${name}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${TATTOO_WEB_PAGE}/icons/${name}
        DEPENDS ${file} VERBATIM)
    list(APPEND TATTOO_WEB_COPIED ${TATTOO_WEB_PAGE}/icons/${name})
    list(APPEND TATTOO_WEB_FILES icons/${name})
endforeach()
add_custom_target(tattoo_web_page ALL DEPENDS ${TATTOO_WEB_COPIED})
add_dependencies(tattoo_page tattoo_web_page)
# The offline worker names its cache by a hash of every file above, so it is written last, at
# every build (it is rewritten only when that hash changes).
add_custom_target(tattoo_web_worker ALL
    COMMAND ${CMAKE_COMMAND} -DPAGE=${TATTOO_WEB_PAGE}
        -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service-worker.js "-DFILES=${TATTOO_WEB_FILES}"
        -P ${CMAKE_SOURCE_DIR}/cmake/WebWorker.cmake
    VERBATIM)
add_dependencies(tattoo_web_worker tattoo_page tattoo_web_page)
