# Installs the game like a desktop program and packages it with CPack:
#   cmake --install build/dev --prefix ~/.local
#   (cd build/dev && cpack -G DEB)
# Only the game itself is installed: tools, tests and benchmarks stay in the build folder.

include(GNUInstallDirs)

set(TATTOO_APP_ID io.github.tattoo.tattoo)

# The program goes to bin/ for a desktop install (cmake --install); the Debian package puts it in
# /usr/games, where Debian keeps games (its component is left out of a plain install).
install(TARGETS tattoo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(TARGETS tattoo RUNTIME DESTINATION games COMPONENT debian-program EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/dist/tattoo.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT data)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${TATTOO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT data)
# The manual page and the changelog are installed compressed, as man and Debian expect
# (gzip -n: no name or time stamp inside, so the same sources give the same bytes).
find_program(TATTOO_GZIP gzip REQUIRED)
foreach(doc tattoo.6 changelog)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${doc}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
        COMMAND ${TATTOO_GZIP} -9nc ${CMAKE_SOURCE_DIR}/dist/${doc} > ${CMAKE_BINARY_DIR}/dist/${doc}.gz
        DEPENDS ${CMAKE_SOURCE_DIR}/dist/${doc} VERBATIM)
endforeach()
add_custom_target(tattoo_compressed_docs ALL
    DEPENDS ${CMAKE_BINARY_DIR}/dist/tattoo.6.gz ${CMAKE_BINARY_DIR}/dist/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/dist/tattoo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
    COMPONENT data)
install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz ${CMAKE_SOURCE_DIR}/dist/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT data)
# Made by tools/assetgen/icons.py; the tree already has the icon theme's layout.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/icons/hicolor
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT data)

set(TATTOO_PACKAGE_MAINTAINER "Tattoo maintainers <maintainers@tattoo.invalid>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tattoo)
set(CPACK_PACKAGE_VENDOR "Tattoo")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TATTOO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stylus game: ink tattoos on customers who talk back")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tattoo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TATTOO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# One package of the data and the program in /usr/games.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL data debian-program)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# The summary is the Description's first line; this is the long text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "You are a tattoo artist: ink twelve designs on the backs of three customers
who talk back while you work, refill the needle when it runs dry, and
declare each tattoo finished. Every level is scored on speed and accuracy;
the best totals go into a top-ten table.")
# dpkg-shlibdeps names exactly the library packages the binary links (SDL2,
# libvorbisfile and the C and C++ runtimes) with their minimum versions.
# Without it (not a Debian system with dpkg-dev) the two game libraries are
# listed by hand.
find_program(TATTOO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TATTOO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libvorbisfile3")
endif()

include(CPack)
