# The libFuzzer targets: tests/fuzz/*.cpp, each its own program, built with clang only
# (-DTATTOO_FUZZ=ON with CMAKE_CXX_COMPILER=clang++). The whole game library gets the fuzzer's
# coverage instrumentation, so the fuzzer is steered by the code it exercises.
option(TATTOO_FUZZ "Build the libFuzzer targets in tests/fuzz (clang only)" OFF)
if(TATTOO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TATTOO_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
    endif()
    target_compile_options(tattoo_options INTERFACE -fsanitize=fuzzer-no-link)
    file(GLOB TATTOO_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
    foreach(fuzz_source IN LISTS TATTOO_FUZZ_SOURCES)
        get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
        add_executable(fuzz_${fuzz_name} ${fuzz_source})
        target_link_libraries(fuzz_${fuzz_name} PRIVATE tattoo_core)
        target_link_options(fuzz_${fuzz_name} PRIVATE -fsanitize=fuzzer)
    endforeach()
endif()
