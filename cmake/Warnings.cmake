# Strict warnings for our own targets only; Qt and GoogleTest headers come in as system headers.
function(vespera_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
        -Wcast-align -Woverloaded-virtual -Wconversion -Wno-sign-conversion
        -Werror)
endfunction()
