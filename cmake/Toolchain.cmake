# Compiler cache, sanitizers and warnings for our own targets.

find_program(ZELL_CCACHE ccache)
if(ZELL_CCACHE)
    # Relative paths and no build-dir hash so a fresh clone in another folder still hits.
    set(ZELL_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
        ${ZELL_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${ZELL_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ZELL_LAUNCHER})
endif()

if(ZELL_SANITIZE_ADDRESS AND ZELL_SANITIZE_THREAD)
    message(FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot be combined")
endif()

if(ZELL_SANITIZE_ADDRESS)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(ZELL_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(ZELL_LTO)
    add_compile_options(-flto=auto)
    add_link_options(-flto=auto)
endif()

# Warnings for the project's own sources only (JUCE's are compiled without them).
function(zell_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Stops the configure step when a folder of the tree has lost its sources: every folder that globs is
# one the tree always has, so an empty list is a broken checkout, never a part to leave out.
function(zell_require_sources list_var)
    if(NOT ${list_var})
        message(FATAL_ERROR "No sources found in ${CMAKE_CURRENT_SOURCE_DIR} (${list_var}): the checkout is incomplete.")
    endif()
endfunction()
