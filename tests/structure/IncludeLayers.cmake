# The tree is one stack of layers: a file may include its own folder and the floors below it, never a
# floor above it, nor another folder of its own floor. The stack is written once, here.
#   cmake -DSOURCE_DIR=<tree> -P tests/structure/IncludeLayers.cmake
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR not set")
endif()

# From the ground up, one floor a line; folders on one floor stand side by side ("|"). A file belongs
# to the deepest folder named here that holds it.
set(floors
    "framework/platform"
    "framework/processor/common"
    "framework/processor/dsp | framework/processor/metering"
    "framework/processor/parameters"
    "framework/processor/state"
    "framework/processor/presets"
    "framework/processor/base"
    "framework/editor/compat"
    "framework/editor/common"
    "framework/editor/look"
    "framework/editor/look/opal"
    "framework/editor/controls"
    "framework/editor/opal"
    "framework/editor/analyzer | framework/editor/header"
    "framework/editor/shell"
    "plugin/processor/dsp"
    "plugin/processor/dsp/detector | plugin/processor/dsp/filters"
    "plugin/processor/engine"
    "plugin/processor/parameters"
    "plugin/processor/presets"
    "plugin/processor"
    "plugin/editor/plate | plugin/editor/screen"
    "plugin/editor"
    "plugin")

set(folders "")
set(index 0)
foreach(floor IN LISTS floors)
    string(REPLACE "|" ";" members "${floor}")
    foreach(member IN LISTS members)
        string(STRIP "${member}" member)
        list(APPEND folders ${member})
        set(floor_of_${member} ${index})
    endforeach()
    math(EXPR index "${index} + 1")
endforeach()

# The deepest listed folder that holds path, or "" when none does.
function(folder_of path result)
    set(best "")
    foreach(folder IN LISTS folders)
        string(LENGTH "${folder}/" length)
        string(SUBSTRING "${path}" 0 ${length} head)
        string(LENGTH "${best}" best_length)
        if(head STREQUAL "${folder}/" AND length GREATER best_length)
            set(best ${folder})
        endif()
    endforeach()
    set(${result} "${best}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/framework/*.h ${SOURCE_DIR}/framework/*.cpp
     ${SOURCE_DIR}/plugin/*.h ${SOURCE_DIR}/plugin/*.cpp)
if(NOT sources)
    message(FATAL_ERROR "no sources under ${SOURCE_DIR}/framework or ${SOURCE_DIR}/plugin")
endif()

set(faults "")
foreach(source IN LISTS sources)
    folder_of(${source} from)
    if(from STREQUAL "")
        string(APPEND faults "\n  ${source}: its folder has no floor in the stack")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
        if(NOT target MATCHES "^(framework|plugin)/")
            continue()
        endif()
        folder_of(${target} to)
        if(to STREQUAL "" OR to STREQUAL from)
            continue()
        endif()
        if(floor_of_${to} GREATER floor_of_${from})
            string(APPEND faults "\n  ${source} -> ${target}: up from ${from} to ${to}")
        elseif(floor_of_${to} EQUAL floor_of_${from})
            string(APPEND faults "\n  ${source} -> ${target}: across the floor from ${from} to ${to}")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "includes against the stack of layers:${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files, every include down the stack")
