# Builds a skin twice with vornaxel_skin under a throwaway key, and checks that both runs give
# the same bytes and that vornaxel_package accepts the result.
# Needs SKIN_TOOL, PACKAGE_TOOL, LAYOUT and WORK; takes SCALE (default 1) and ENTRIES, the
# package entries the skin must hold, separated by commas (default those of the test skin), and
# OVERSIZE_SCALE, a scale at which the layout's strips grow too large to draw.

if(NOT DEFINED SCALE)
    set(SCALE 1)
endif()
if(NOT DEFINED ENTRIES)
    set(ENTRIES main.orvgui,knob_32.png)
endif()
string(REPLACE "," ";" ENTRIES "${ENTRIES}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${output}${error}")
    endif()
    set(last_output "${output}" PARENT_SCOPE)
endfunction()

run("${PACKAGE_TOOL}" genkey "${WORK}/test.key" 512)
run("${SKIN_TOOL}" build "${LAYOUT}" "${WORK}/test.key" "${WORK}/first.orvskin" --images "${WORK}/images" --scale ${SCALE})
run("${SKIN_TOOL}" build "${LAYOUT}" "${WORK}/test.key" "${WORK}/second.orvskin" --scale ${SCALE})

file(SHA256 "${WORK}/first.orvskin" first)
file(SHA256 "${WORK}/second.orvskin" second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two builds of the same layout differ")
endif()

run("${PACKAGE_TOOL}" pubkey "${WORK}/test.key")
string(STRIP "${last_output}" public_key)
run("${PACKAGE_TOOL}" verify "${WORK}/first.orvskin" "${public_key}")
foreach(entry IN LISTS ENTRIES)
    string(FIND "${last_output}" "${entry}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the skin lacks its entry ${entry}:\n${last_output}")
    endif()
endforeach()

# A skin signed with another key is refused.
run("${PACKAGE_TOOL}" genkey "${WORK}/other.key" 512)
run("${PACKAGE_TOOL}" pubkey "${WORK}/other.key")
string(STRIP "${last_output}" other_key)
execute_process(COMMAND "${PACKAGE_TOOL}" verify "${WORK}/first.orvskin" "${other_key}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
    message(FATAL_ERROR "a skin was accepted under a key it was not signed with")
endif()

# A scale whose strips outgrow the tool's limits is refused with a message, not a crash.
if(DEFINED OVERSIZE_SCALE)
    execute_process(COMMAND "${SKIN_TOOL}" images "${LAYOUT}" "${WORK}/oversize" --scale ${OVERSIZE_SCALE}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
    if(NOT result EQUAL 1 OR NOT error MATCHES "cannot draw")
        message(FATAL_ERROR "an oversized strip was not refused cleanly (${result}): ${error}")
    endif()
endif()
