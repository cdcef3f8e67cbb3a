# VESPERA_SANITIZE is a comma-separated list passed to -fsanitize (e.g. "address,undefined" or "thread").
set(VESPERA_SANITIZE "" CACHE STRING "Sanitizers to enable")
if(VESPERA_SANITIZE)
    # -O1 and line tables only: quick to build, still readable reports.
    add_compile_options(-fsanitize=${VESPERA_SANITIZE} -fno-omit-frame-pointer -O1 -g1)
    add_link_options(-fsanitize=${VESPERA_SANITIZE})
    # GCC's flow analysis sees through the sanitizer instrumentation poorly and reports
    # uninitialised reads in Qt's inline code that the plain build does not; the sanitizers
    # themselves check the real thing at run time.
    add_compile_options(-Wno-maybe-uninitialized)
endif()
