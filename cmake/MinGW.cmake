# Cross-compiles for 64-bit Windows with Debian's MinGW-w64. The -posix compilers, because the
# win32-threads ones have no std::thread. SDL2 and the decoders are found in the folder that
# scripts/windows.sh builds them into (TATTOO_WINDOWS_DEPS, build/windows/deps by default),
# never on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

if(DEFINED ENV{TATTOO_WINDOWS_DEPS})
    set(TATTOO_WINDOWS_DEPS $ENV{TATTOO_WINDOWS_DEPS})
else()
    get_filename_component(TATTOO_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows/deps ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TATTOO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the Windows libraries' own .pc files, asking for their static link lines.
set(ENV{PKG_CONFIG_LIBDIR} ${TATTOO_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)
# Tests and tools run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
