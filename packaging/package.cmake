# The Debian package (make package, or cpack in the build folder): the game under
# /usr/lib/games/zorvants, started by the launcher /usr/games/zorvants from the player's own data
# folder, where it finds a link to the assets under /usr/share/games/zorvants and keeps its save;
# and the map check for circuit authors, /usr/games/zorvants-mapcheck, which runs where it is
# started. Of the tools only the map check is installed, never the tests or benchmarks.
#
# A second package of the same build, zorvants-board, holds the board of times for those who run
# one: /usr/bin/zorvants-board, its manual page, and a systemd service run by a system user of its
# own that the package's postinst makes, with its database in /var/lib/zorvants-board. Each
# package is a CPack component: game and board.

# Packaging installs only what is already built: make package builds the game and the map check
# alone first, and the package test runs after the whole build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS zorvants RUNTIME DESTINATION lib/games/zorvants COMPONENT game)
install(TARGETS zorvants-mapcheck RUNTIME DESTINATION games COMPONENT game)
# A stripped install (the package's) also drops the compilers' version notes, as Debian's own
# packaging tools do.
install(CODE "set(ZORVANTS_OBJCOPY \"${CMAKE_OBJCOPY}\")" COMPONENT game)
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program lib/games/zorvants/zorvants games/zorvants-mapcheck)
            execute_process(COMMAND "${ZORVANTS_OBJCOPY}" --remove-section=.comment
                "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${program}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
]] COMPONENT game)
install(PROGRAMS packaging/zorvants.sh DESTINATION games RENAME zorvants COMPONENT game)
install(DIRECTORY assets/ DESTINATION share/games/zorvants/assets COMPONENT game)
install(FILES packaging/zorvants.desktop DESTINATION share/applications COMPONENT game)
install(FILES packaging/org.zorvants.zorvants.metainfo.xml DESTINATION share/metainfo COMPONENT game)
foreach(size 16 32 48 64 128 256)
    install(FILES packaging/icons/zorvants-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
        RENAME zorvants.png COMPONENT game)
endforeach()

# Debian ships manual pages and changelogs compressed, without a name or time stamp in the
# gzip header, so the same sources always give the same package. The package has no upstream
# apart from itself, so its changelog is plain changelog.gz.
set(PACKAGE_FILES_DIR ${CMAKE_BINARY_DIR}/packaging)
set(compressed)
foreach(source zorvants.6 zorvants-mapcheck.6 zorvants-board.1 changelog)
    add_custom_command(OUTPUT ${PACKAGE_FILES_DIR}/${source}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/${source} ${PACKAGE_FILES_DIR}/${source}
        COMMAND gzip -9nf ${PACKAGE_FILES_DIR}/${source}
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${source} VERBATIM)
    list(APPEND compressed ${PACKAGE_FILES_DIR}/${source}.gz)
endforeach()
add_custom_target(zorvants_package_files ALL DEPENDS ${compressed})
install(FILES ${PACKAGE_FILES_DIR}/zorvants.6.gz ${PACKAGE_FILES_DIR}/zorvants-mapcheck.6.gz
    DESTINATION share/man/man6 COMPONENT game)
install(FILES packaging/copyright ${PACKAGE_FILES_DIR}/changelog.gz DESTINATION share/doc/zorvants COMPONENT game)

# The board's package, once the build has the board.
set(CPACK_COMPONENTS_ALL game)
if(TARGET zorvants-board)
    list(APPEND CPACK_COMPONENTS_ALL board)
    install(TARGETS zorvants-board RUNTIME DESTINATION bin COMPONENT board)
    install(CODE "set(ZORVANTS_OBJCOPY \"${CMAKE_OBJCOPY}\")" COMPONENT board)
    install(CODE [[
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND "${ZORVANTS_OBJCOPY}" --remove-section=.comment
                "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/zorvants-board" COMMAND_ERROR_IS_FATAL ANY)
        endif()
    ]] COMPONENT board)
    install(FILES ${PACKAGE_FILES_DIR}/zorvants-board.1.gz DESTINATION share/man/man1 COMPONENT board)
    install(FILES packaging/zorvants-board.service DESTINATION lib/systemd/system COMPONENT board)
    install(FILES packaging/copyright ${PACKAGE_FILES_DIR}/changelog.gz DESTINATION share/doc/zorvants-board
        COMPONENT board)
    # The maintainer scripts under the names dpkg gives them.
    foreach(script postinst prerm postrm)
        configure_file(packaging/zorvants-board.${script} ${PACKAGE_FILES_DIR}/board/${script} COPYONLY)
    endforeach()
endif()
# What make package builds before cpack packs it.
add_custom_target(zorvants_packaged DEPENDS zorvants_package_files)
add_dependencies(zorvants_packaged zorvants zorvants-mapcheck)
if(TARGET zorvants-board)
    add_dependencies(zorvants_packaged zorvants-board)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME zorvants)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME zorvants)
set(CPACK_DEBIAN_BOARD_PACKAGE_NAME zorvants-board)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian's description: a summary line, then the extended description in lines of at most 80
# characters. Each package has its own, so CPack's shared summary is left unset.
set(CPACK_DEBIAN_GAME_DESCRIPTION "\
top-down arcade truck race against the clock
A small single-player racing game seen from straight above: drive a truck
three laps around a circuit of four checkpoints against the clock. The faster
the race, the higher the score, and the best score is kept between runs and
ranked on the title screen's leaderboard.

The game is pixel art on a 256 x 240 screen stretched over the monitor, with
its own music and sound effects, played with the keyboard, the mouse or a
gamepad.

zorvants-mapcheck checks a circuit made in the Tiled map editor as the game
reads it, for the authors of circuits.")
set(CPACK_DEBIAN_BOARD_DESCRIPTION "\
board of times of the zorvants racing game, over HTTP and JSON
A server that keeps the best times of the zorvants game's circuits. Every race
sent to it is driven again from its recorded inputs with the game's own rules,
and only a race that gives its recorded positions and time is ranked.

It keeps its board in a SQLite file or on a PostgreSQL server. The package
runs it as a systemd service of a system user of its own, on 127.0.0.1, port
8030, with its database in /var/lib/zorvants-board.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ZORVANTS developers <zorvants@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are the shared libraries the programs need, as dpkg-shlibdeps finds them;
# raylib is linked in statically.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the OpenGL driver only when the window opens, so dpkg-shlibdeps cannot see it, and a
# system without a desktop lacks it. On X11 that is the GLX library of libgl1, which brings
# Mesa's drivers; on Wayland and the console's KMS/DRM it is EGL of libegl1 beside it. The rest
# that SDL opens at run time it either needs for something the game does not use (Vulkan, OpenGL
# ES, sndio) or comes with every Debian system (libudev1, which input on the console needs).
# libcurl4, through which the game reaches a board of times, is named with them, though
# dpkg-shlibdeps finds it as well.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libgl1, libegl1, libcurl4")
# The board's postinst makes its user with adduser.
set(CPACK_DEBIAN_BOARD_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_BOARD_PACKAGE_CONTROL_EXTRA
    "${PACKAGE_FILES_DIR}/board/postinst;${PACKAGE_FILES_DIR}/board/prerm;${PACKAGE_FILES_DIR}/board/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
