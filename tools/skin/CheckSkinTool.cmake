# Builds the test skin twice with vornaxel_skin under a throwaway key, and checks that both runs
# give the same bytes and that vornaxel_package accepts the result.
# Needs SKIN_TOOL, PACKAGE_TOOL, LAYOUT and WORK.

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
run("${SKIN_TOOL}" build "${LAYOUT}" "${WORK}/test.key" "${WORK}/first.orvskin" --images "${WORK}/images")
run("${SKIN_TOOL}" build "${LAYOUT}" "${WORK}/test.key" "${WORK}/second.orvskin")

file(SHA256 "${WORK}/first.orvskin" first)
file(SHA256 "${WORK}/second.orvskin" second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two builds of the same layout differ")
endif()

run("${PACKAGE_TOOL}" pubkey "${WORK}/test.key")
string(STRIP "${last_output}" public_key)
run("${PACKAGE_TOOL}" verify "${WORK}/first.orvskin" "${public_key}")
if(NOT last_output MATCHES "main.orvgui" OR NOT last_output MATCHES "knob_32.png")
    message(FATAL_ERROR "the skin lacks its entries:\n${last_output}")
endif()

# A skin signed with another key is refused.
run("${PACKAGE_TOOL}" genkey "${WORK}/other.key" 512)
run("${PACKAGE_TOOL}" pubkey "${WORK}/other.key")
string(STRIP "${last_output}" other_key)
execute_process(COMMAND "${PACKAGE_TOOL}" verify "${WORK}/first.orvskin" "${other_key}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
    message(FATAL_ERROR "a skin was accepted under a key it was not signed with")
endif()
