# Embeds every file of the resource list into the binary with the assembler's
# .incbin, so the game needs no installation data and no extra build tool.
function(tattoo_embed_resources list_file output)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    file(STRINGS ${list_file} lines)
    get_filename_component(asset_dir ${list_file} DIRECTORY)
    set(asm "")
    set(table "")
    set(decls "")
    set(deps ${list_file})
    set(index 0)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        if(NOT line MATCHES "^([A-Z]+)[ \t]+([0-9]+)[ \t]+([^ \t]+)$")
            message(FATAL_ERROR "${list_file}: cannot read line '${line}' (want: TYPE ID FILE)")
        endif()
        set(type ${CMAKE_MATCH_1})
        set(id ${CMAKE_MATCH_2})
        set(file ${asset_dir}/${CMAKE_MATCH_3})
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "${list_file}: missing file ${file}")
        endif()
        list(APPEND deps ${file})
        set(sym "tattoo_resource_${index}")
        if(EMSCRIPTEN)
            # WebAssembly objects want one sized data symbol per section, and no end labels.
            file(SIZE ${file} size)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
            string(APPEND asm "    \".section .rodata.${sym},\\\"\\\",@\\n.p2align 4\\n${sym}_begin:\\n.incbin \\\"${file}\\\"\\n.size ${sym}_begin, ${size}\\n\"\n")
            string(APPEND decls "extern const unsigned char ${sym}_begin[];\n")
            string(APPEND table "    {\"${type}\", ${id}, ${sym}_begin, ${sym}_begin + ${size}},\n")
        else()
            string(APPEND asm "    \".balign 16\\n${sym}_begin:\\n.incbin \\\"${file}\\\"\\n${sym}_end:\\n\"\n")
            string(APPEND decls "extern const unsigned char ${sym}_begin[];\nextern const unsigned char ${sym}_end[];\n")
            string(APPEND table "    {\"${type}\", ${id}, ${sym}_begin, ${sym}_end},\n")
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    if(index EQUAL 0)
        set(table "    {nullptr, 0, nullptr, nullptr},\n")
    endif()
    if(EMSCRIPTEN)
        set(asm_open "")
        set(asm_close "    \".text\\n\"")
    elseif(WIN32)
        # PE objects keep read-only data in .rdata, and their assembler has no .previous.
        set(asm_open "\".section .rdata,\\\"dr\\\"\\n\"\n")
        set(asm_close "    \".text\\n\"")
    else()
        set(asm_open "\".section .rodata\\n\"\n")
        set(asm_close "    \".previous\\n\"")
    endif()
    set(content "// Generated from assets/resources.txt by cmake/EmbedResources.cmake; do not edit.
#include \"platform/ResourceTable.h\"

__asm__(${asm_open}
${asm}${asm_close});

extern \"C\" {
${decls}}

namespace port {
const ResourceEntry kResourceTable[] = {
${table}};
const std::size_t kResourceCount = ${index};
} // namespace port
")
    file(CONFIGURE OUTPUT ${output}.in CONTENT "${content}" @ONLY)
    file(COPY_FILE ${output}.in ${output} ONLY_IF_DIFFERENT)
    set_source_files_properties(${output} PROPERTIES OBJECT_DEPENDS "${deps}" GENERATED TRUE)
endfunction()
