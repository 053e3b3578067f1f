# The page: the game built with emscripten into index.html, index.js, index.wasm and index.data,
# over raylib, pugixml, zlib, zstd and libdeflate as scripts/setup-web.sh built them in
# .deps/web/prefix. No tests, benchmarks or fuzzers are built here: they run natively, and the
# browser test drives this page from the native build.
set(WEB_PREFIX "${CMAKE_SOURCE_DIR}/.deps/web/prefix")
foreach(library raylib pugixml z zstd deflate)
    if(NOT EXISTS "${WEB_PREFIX}/lib/lib${library}.a")
        message(FATAL_ERROR "lib${library}.a for the web is missing: run scripts/setup-web.sh (make web does)")
    endif()
endforeach()
# libnoise cannot be built here, so the ground's shades come from the table the native build's
# noise-grid tool writes, from libnoise itself.
if(NOT ZORVANTS_NOISE_GRID_TOOL OR NOT EXISTS "${ZORVANTS_NOISE_GRID_TOOL}")
    message(FATAL_ERROR "ZORVANTS_NOISE_GRID_TOOL must name the native build's zorvants-noisegrid")
endif()
set(NOISE_TABLE "${CMAKE_BINARY_DIR}/generated/noise_grid_shades.inc")
add_custom_command(OUTPUT "${NOISE_TABLE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated"
    COMMAND "${ZORVANTS_NOISE_GRID_TOOL}" "${NOISE_TABLE}"
    DEPENDS "${ZORVANTS_NOISE_GRID_TOOL}"
    COMMENT "The ground's shades from the native build")

# The game's sources but those that need what a page has not: the display check (SDL), libnoise,
# the desktop's window placement and its HTTP through libcurl; the page's own files stand in for
# them (the browser's fetch talks to the board). The race driven again from a ghost is a board's,
# which the game does not call; the circuit's layout it sends to one.
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp")
list(REMOVE_ITEM GAME_SOURCES "${CMAKE_SOURCE_DIR}/src/shell/display_check.cpp"
    "${CMAKE_SOURCE_DIR}/src/race/noise_sampling.cpp" "${CMAKE_SOURCE_DIR}/src/shell/window_mode.cpp"
    "${CMAKE_SOURCE_DIR}/src/shell/board_transport_curl.cpp" "${CMAKE_SOURCE_DIR}/src/race/race_redrive.cpp")

add_executable(zorvants ${GAME_SOURCES} "${NOISE_TABLE}")
set_target_properties(zorvants PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_include_directories(zorvants PRIVATE src "${CMAKE_BINARY_DIR}/generated" "${WEB_PREFIX}/include")
target_compile_definitions(zorvants PRIVATE ZORVANTS_VERSION="${PROJECT_VERSION}")
# The start-up guard catches exceptions, which emscripten leaves out unless asked.
target_compile_options(zorvants PRIVATE -Wall -Wextra -fexceptions)
# The storage's script comes first: the game's lock starts it.
set(WEB_FILES "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/storage.js"
    "${CMAKE_SOURCE_DIR}/web/game_lock.js")
# The board is reached with emscripten's fetch, which keeps nothing in the browser's storage: its
# IndexedDB side, which would open a database of its own before the game starts, is left out.
target_link_options(zorvants PRIVATE -fexceptions -sUSE_GLFW=3 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
    -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -sMINIFY_HTML=0 "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html" "--pre-js=${CMAKE_SOURCE_DIR}/web/storage.js"
    "--pre-js=${CMAKE_SOURCE_DIR}/web/game_lock.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets" -sEXPORTED_RUNTIME_METHODS=ccall)
set_property(TARGET zorvants APPEND PROPERTY LINK_DEPENDS ${WEB_FILES})
target_link_libraries(zorvants PRIVATE "${WEB_PREFIX}/lib/libraylib.a" "${WEB_PREFIX}/lib/libpugixml.a"
    "${WEB_PREFIX}/lib/libz.a" "${WEB_PREFIX}/lib/libzstd.a" "${WEB_PREFIX}/lib/libdeflate.a")
# The page's icon is the desktop's truck.
add_custom_command(TARGET zorvants POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/packaging/icons/zorvants-64.png" "${CMAKE_BINARY_DIR}/icon.png")

# The floor the page's frame is held against in make bench: raylib alone, drawing the same 256 x
# 240 virtual screen stretched over the same canvas, driven the same way.
add_executable(zorvants_floor_page "${CMAKE_SOURCE_DIR}/bench/floor/floor_page.c")
set_target_properties(zorvants_floor_page PROPERTIES OUTPUT_NAME floor SUFFIX ".html")
target_include_directories(zorvants_floor_page PRIVATE "${WEB_PREFIX}/include")
target_link_options(zorvants_floor_page PRIVATE -sUSE_GLFW=3 -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0
    "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html")
target_link_libraries(zorvants_floor_page PRIVATE "${WEB_PREFIX}/lib/libraylib.a")
