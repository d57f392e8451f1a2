# Run after a test binary links (cmake -P): lists its tests and writes one CTest entry per test
# suite into CTEST_FILE. A suite runs in one process; a suite whose source opens windows runs on
# an X server of its own (OWN_DISPLAY), every other suite with no display at all, so a window
# test filed as display-free fails at once.
#
# In: TEST_EXECUTABLE, CTEST_FILE, WORKING_DIR, SOURCE_ROOT, BUILD_ROOT, OWN_DISPLAY, and SLOW_BUILD_FACTOR
# (the limits' multiple, 1 when not given).
cmake_minimum_required(VERSION 3.22)

set(list_file "${CTEST_FILE}.json")
execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_output=json:${list_file}"
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS "${list_file}")
    message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}")
endif()
file(READ "${list_file}" listing)
file(REMOVE "${list_file}")

# A test file opens windows when it, or a fixture header of the tests it includes, puts a
# component on the desktop, uses the clipboard or opens a hosted editor. tests/support only
# defines those helpers, so its headers don't count.
set(window_use "DesktopWindow|addToDesktop|SystemClipboard|HostedEditorWindow|PluginWindowInput")

function(opens_windows path result)
    set(${result} FALSE PARENT_SCOPE)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "test source ${path} not found")
    endif()
    file(READ "${path}" text)
    if(text MATCHES "${window_use}")
        set(${result} TRUE PARENT_SCOPE)
        return()
    endif()
    string(REGEX MATCHALL "#include \"tests/[^\"]+\"" includes "${text}")
    foreach(include IN LISTS includes)
        string(REGEX REPLACE "#include \"(tests/[^\"]+)\"" "\\1" header "${include}")
        if(NOT header MATCHES "^tests/support/")
            opens_windows("${SOURCE_ROOT}/${header}" nested)
            if(nested)
                set(${result} TRUE PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
endfunction()

# A hung test ends its suite; the limit grows with the suite, and with a sanitizer build's slowness.
if(NOT SLOW_BUILD_FACTOR)
    set(SLOW_BUILD_FACTOR 1)
endif()
math(EXPR seconds_per_test "60 * ${SLOW_BUILD_FACTOR}")
math(EXPR least_seconds "300 * ${SLOW_BUILD_FACTOR}")

set(script "")
string(JSON suite_count LENGTH "${listing}" testsuites)
math(EXPR last_suite "${suite_count} - 1")
foreach(s RANGE ${last_suite})
    string(JSON suite GET "${listing}" testsuites ${s} name)
    string(JSON test_count LENGTH "${listing}" testsuites ${s} testsuite)
    math(EXPR last_test "${test_count} - 1")
    set(on_display FALSE)
    foreach(t RANGE ${last_test})
        string(JSON file GET "${listing}" testsuites ${s} testsuite ${t} file)
        # Relative when the compiler was given relative paths (Ninja runs it from the build root).
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${BUILD_ROOT}")
        opens_windows("${file}" windows)
        if(windows)
            set(on_display TRUE)
        endif()
    endforeach()

    math(EXPR timeout "${test_count} * ${seconds_per_test}")
    if(timeout LESS least_seconds)
        set(timeout ${least_seconds})
    endif()
    if(on_display)
        set(launcher "[==[${OWN_DISPLAY}]==] ")
        set(environment "")
    else()
        set(launcher "")
        # Not unset: JUCE then tries ":0.0". A name Xlib cannot parse connects to nothing.
        set(environment "ENVIRONMENT DISPLAY=none")
    endif()
    # The test main exits with 77 when every test it ran was skipped.
    string(APPEND script
        "add_test([==[${suite}]==] ${launcher}[==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
        "TIMEOUT ${timeout} SKIP_RETURN_CODE 77 ${environment})\n")
endforeach()

file(WRITE "${CTEST_FILE}" "${script}")
