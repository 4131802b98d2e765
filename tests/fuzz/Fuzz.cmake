# The libFuzzer targets: tests/fuzz/*.cpp, each its own program, built with clang only
# (-DTATTOO_FUZZ=ON with CMAKE_CXX_COMPILER=clang++). The whole game library gets the fuzzer's
# coverage instrumentation, so the fuzzer is steered by the code it exercises. A target that
# needs only a few files of it names them in TATTOO_FUZZ_OWN_SOURCES_<name> and builds in seconds.
option(TATTOO_FUZZ "Build the libFuzzer targets in tests/fuzz (clang only)" OFF)
if(TATTOO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TATTOO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    target_compile_options(tattoo_options INTERFACE -fsanitize=fuzzer-no-link)
    set(TATTOO_FUZZ_OWN_SOURCES_RecordingFuzz ${CMAKE_SOURCE_DIR}/platform/replay/Recording.cpp
        ${CMAKE_SOURCE_DIR}/platform/posix/FileAccess.cpp)
    file(GLOB TATTOO_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
    foreach(fuzz_source IN LISTS TATTOO_FUZZ_SOURCES)
        get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
        if(DEFINED TATTOO_FUZZ_OWN_SOURCES_${fuzz_name})
            add_executable(fuzz_${fuzz_name} ${fuzz_source} ${TATTOO_FUZZ_OWN_SOURCES_${fuzz_name}})
            target_include_directories(fuzz_${fuzz_name} PRIVATE ${CMAKE_SOURCE_DIR})
            target_link_libraries(fuzz_${fuzz_name} PRIVATE tattoo_options)
        else()
            add_executable(fuzz_${fuzz_name} ${fuzz_source})
            target_link_libraries(fuzz_${fuzz_name} PRIVATE tattoo_core)
        endif()
        target_link_options(fuzz_${fuzz_name} PRIVATE -fsanitize=fuzzer)
    endforeach()
endif()
