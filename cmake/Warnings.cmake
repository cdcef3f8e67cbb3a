# Strict warnings for our own targets only; Qt and GoogleTest headers come in as system headers.
function(vespera_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
        -Wcast-align -Woverloaded-virtual -Wconversion -Wno-sign-conversion
        -Werror)
    # In a batch every test file is an included file, where GCC flags a test class built on
    # a fixture from an anonymous namespace; each file on its own is fine.
    if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
