# tattoo_add_files(target file... [CONDITION expression...]): adds the files (paths from the
# source folder) to the target when the condition holds, so each back end and each platform's
# half names its own files and a build never needs to filter a glob.
function(tattoo_add_files target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "CONDITION")
    if(DEFINED ARG_CONDITION)
        if(NOT (${ARG_CONDITION}))
            return()
        endif()
    endif()
    foreach(file IN LISTS ARG_UNPARSED_ARGUMENTS)
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/${file})
    endforeach()
endfunction()
