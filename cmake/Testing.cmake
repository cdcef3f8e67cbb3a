# How a GoogleTest executable becomes CTest tests. Normally one CTest test per case, each in a
# process of its own. The sanitizer builds run each executable whole instead, one process for
# all its cases: every process there pays the sanitizer's start-up and leak check (about
# 0.15 s; two minutes over the suite's cases). A finding still fails the run, and the log
# names the case.
option(VESPERA_TEST_PER_CASE "One CTest test per GoogleTest case" ON)

# Takes gtest_discover_tests' arguments.
function(vespera_discover_tests target)
    if(VESPERA_TEST_PER_CASE)
        gtest_discover_tests(${target} ${ARGN})
        return()
    endif()
    cmake_parse_arguments(arg "NO_PRETTY_VALUES" "DISCOVERY_MODE;TEST_FILTER" "PROPERTIES" ${ARGN})
    set(filter)
    if(arg_TEST_FILTER)
        set(filter --gtest_filter=${arg_TEST_FILTER})
    endif()
    add_test(NAME ${target} COMMAND ${target} ${filter})
    if(arg_PROPERTIES)
        set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
    endif()
    # A per-case time limit does not fit the whole executable.
    set_tests_properties(${target} PROPERTIES TIMEOUT 900)
endfunction()

# A test of the whole program: scripts/<script> run on the program, then ARGS. The program
# tests count and signal the running program by name, so they take one lock and run one at a
# time. LABELS are added to "program"; SKIP_RETURN_CODE is passed on.
function(vespera_program_test name script timeout)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "SKIP_RETURN_CODE" "ARGS;LABELS")
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/${script} $<TARGET_FILE:vespera> ${arg_ARGS})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} LABELS "program;${arg_LABELS}"
                         RESOURCE_LOCK vespera_program)
    if(DEFINED arg_SKIP_RETURN_CODE)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${arg_SKIP_RETURN_CODE})
    endif()
endfunction()
