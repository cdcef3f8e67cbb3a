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
