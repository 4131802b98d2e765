# Installs the game like a desktop program and packages it with CPack:
#   cmake --install build/dev --prefix ~/.local
#   (cd build/dev && cpack -G DEB)
# Only the game itself is installed: tools, tests and benchmarks stay in the build folder.

include(GNUInstallDirs)

set(TATTOO_APP_ID io.github.tattoo.Tattoo)

install(TARGETS tattoo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/tattoo.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${TATTOO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/dist/tattoo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# Made by tools/assetgen/icons.py; the tree already has the icon theme's layout.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/icons/hicolor
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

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
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "stylus game: ink tattoos on customers who talk back
You are a tattoo artist: ink twelve designs on the backs of three customers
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
