# The Windows executables (cmake/MinGW.cmake cross-builds them): each a static .exe with its
# icon, manifest and version resource, entered through wmain so its arguments arrive whole.
enable_language(RC)

function(tattoo_windows_executable target library entry description subsystem)
    set(TATTOO_EXE ${target})
    set(TATTOO_DESCRIPTION ${description})
    set(TATTOO_ICON ${CMAKE_SOURCE_DIR}/assets/icons/tattoo.ico)
    set(TATTOO_MANIFEST ${CMAKE_SOURCE_DIR}/platform/win32/tattoo.manifest)
    set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/platform/win32/tattoo.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${TATTOO_ICON};${TATTOO_MANIFEST}")
    add_executable(${target} ${entry} ${rc})
    target_link_libraries(${target} PRIVATE ${library})
    # mainCRTStartup (in -municode its wmain caller) enters a window program too (no console window opens).
    target_link_options(${target} PRIVATE -municode
        $<$<STREQUAL:${subsystem},window>:-mwindows -Wl,-e,mainCRTStartup>)
endfunction()
