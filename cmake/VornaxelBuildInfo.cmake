# Build identity for the product information: date, identifier, branch and the digest of the
# developer-settings pass phrase. Written into a header that only the product information
# includes, so a new date never recompiles the rest.

set(VORNAXEL_BUILD_BRANCH "master" CACHE STRING
    "Build branch; developer settings exist only when it is not 'master'")
set(VORNAXEL_DEVELOPER_PASSPHRASE "" CACHE STRING
    "Pass phrase that unlocks developer settings; empty keeps them off")

string(TIMESTAMP VORNAXEL_BUILD_DATE "%Y-%m-%d" UTC)

find_package(Git QUIET)
set(_vornaxel_commit "")
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse HEAD
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE _vornaxel_commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT _vornaxel_commit)
    string(MD5 _vornaxel_commit "${PROJECT_VERSION}-${VORNAXEL_BUILD_DATE}")
endif()
string(SUBSTRING "${_vornaxel_commit}" 0 8 VORNAXEL_BUILD_ID)
string(TOUPPER "${VORNAXEL_BUILD_ID}" VORNAXEL_BUILD_ID)

# The settings file carries the upper-case MD5 of the phrase as its passcode. Neither the phrase
# nor that passcode enters the binary: only the SHA-256 of the passcode, to check it against.
set(VORNAXEL_DEVELOPER_PASSCODE_SHA256 "")
if(VORNAXEL_DEVELOPER_PASSPHRASE)
    string(MD5 _vornaxel_passcode "${VORNAXEL_DEVELOPER_PASSPHRASE}")
    string(TOUPPER "${_vornaxel_passcode}" _vornaxel_passcode)
    string(SHA256 VORNAXEL_DEVELOPER_PASSCODE_SHA256 "${_vornaxel_passcode}")
endif()

set(VORNAXEL_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file("${PROJECT_SOURCE_DIR}/cmake/VornaxelBuildInfo.h.in"
    "${VORNAXEL_GENERATED_DIR}/VornaxelBuildInfo.h" @ONLY)
