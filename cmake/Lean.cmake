# A resident tray program pays for every page of itself it maps: unused functions are
# dropped at link time, and the relocations the loader applies at start are packed. The
# sanitizer builds, which only test, are left as they are: it would cost their links time.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT VESPERA_SANITIZE)
    include(CheckLinkerFlag)
    add_compile_options(-ffunction-sections -fdata-sections)
    add_link_options(-Wl,--gc-sections)
    check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" VESPERA_LINKER_PACKS_RELOCS)
    if(VESPERA_LINKER_PACKS_RELOCS)
        add_link_options(-Wl,-z,pack-relative-relocs)
    endif()
endif()

# The program's own code, laid out by when it runs: what every start uses first, then each
# machine's, then the windows opened now and then (settings, onboarding). The kernel maps a
# file's pages in aligned 64 KiB blocks around each one used, so code that runs together
# should lie together: a machine or a window never opened then leaves its blocks unmapped.
# Only functions of the program's own namespace move; inline and template code stays where
# the linker first met it, since every part may call it.
# Each group after the target: "name=library,library,...".
function(vespera_lay_out_code target)
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR VESPERA_SANITIZE)
        return()
    endif()
    set(own ".text._ZN7vespera* .text._ZNK7vespera* .text._ZZN7vespera* .text._ZZNK7vespera*")
    set(script "SECTIONS\n{\n")
    foreach(group IN LISTS ARGN)
        string(REGEX REPLACE "[=,]" ";" parts "${group}")
        list(POP_FRONT parts name)
        string(APPEND script "  .text.vespera_${name} : {")
        foreach(library IN LISTS parts)
            string(APPEND script " *$<TARGET_FILE_NAME:${library}>:*(${own})")
        endforeach()
        string(APPEND script " }\n")
    endforeach()
    string(APPEND script "}\nINSERT AFTER .text;\n")
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}-code-layout.ld")
    file(GENERATE OUTPUT "${file}" CONTENT "${script}")
    target_link_options(${target} PRIVATE "LINKER:-T,${file}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${file}")
endfunction()
