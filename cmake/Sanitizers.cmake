# VESPERA_SANITIZE is a comma-separated list passed to -fsanitize (e.g. "address,undefined" or "thread").
set(VESPERA_SANITIZE "" CACHE STRING "Sanitizers to enable")
if(VESPERA_SANITIZE)
    # Line tables only: readable reports at a fraction of the debug information. AddressSanitizer
    # and UndefinedBehaviorSanitizer build unoptimised: their checks go on every access and
    # operation either way, and -O1 nearly doubles the build of the tests (it optimises the
    # instrumentation too). The one check that needs the optimiser, UBSan's object-size,
    # duplicates what ASan finds on the heap, the stack and globals. ThreadSanitizer is meant
    # to run optimised.
    if(VESPERA_SANITIZE MATCHES "thread")
        set(level -O1)
    else()
        set(level -O0)
    endif()
    add_compile_options(-fsanitize=${VESPERA_SANITIZE} -fno-omit-frame-pointer ${level} -g1)
    add_link_options(-fsanitize=${VESPERA_SANITIZE})
    # GCC's flow analysis sees through the sanitizer instrumentation poorly and reports
    # uninitialised reads in Qt's inline code that the plain build does not; the sanitizers
    # themselves check the real thing at run time.
    add_compile_options(-Wno-maybe-uninitialized)
endif()
