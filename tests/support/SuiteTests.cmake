# One CTest entry per test suite of a test binary, found each time the binary links (see
# AddSuiteTests.cmake). A suite pays for one process and at most one X server, however many tests
# it holds; gtest's output, shown on failure, names each test that failed.
set(ZELL_ADD_SUITE_TESTS ${CMAKE_CURRENT_LIST_DIR}/AddSuiteTests.cmake)
# Suites that open windows run each on an X server of their own (see the script).
set(ZELL_OWN_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/run-on-own-display.sh)
# Sanitizer builds run the same tests several times slower; their suites' limits grow as much.
if(ZELL_SANITIZE_THREAD)
    set(ZELL_SLOW_BUILD_FACTOR 4)
elseif(ZELL_SANITIZE_ADDRESS)
    set(ZELL_SLOW_BUILD_FACTOR 2)
else()
    set(ZELL_SLOW_BUILD_FACTOR 1)
endif()

function(zell_add_suite_tests target)
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
            -D CTEST_FILE=${ctest_file}
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -D SOURCE_ROOT=${PROJECT_SOURCE_DIR}
            -D BUILD_ROOT=${CMAKE_BINARY_DIR}
            -D OWN_DISPLAY=${ZELL_OWN_DISPLAY}
            -D SLOW_BUILD_FACTOR=${ZELL_SLOW_BUILD_FACTOR}
            -P ${ZELL_ADD_SUITE_TESTS}
        BYPRODUCTS ${ctest_file}
        VERBATIM)
    # A changed script relinks the binary, and so lists its suites again.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZELL_ADD_SUITE_TESTS})

    # Until the binary is built, CTest shows one failing entry for it.
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
    file(WRITE ${include_file}
        "if(EXISTS [==[${ctest_file}]==])\n"
        "    include([==[${ctest_file}]==])\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
