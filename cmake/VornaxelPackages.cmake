# Package signing and the factory packages.
#
# vornaxel_package (tools/) links vornaxel_lib. It makes or reads the signing key, writes the
# public half as a source file compiled into vornaxel_keys, and packs every folder
# resources/factory/<Name>/ into <build>/factory/<Name>.orvpkg. vornaxel_lib only declares
# getFactoryPackageKeyText(); the executables that open factory packages link vornaxel_keys too, so
# the library never depends on the tool's output.
#
# The private key never enters the source tree: it comes from VORNAXEL_PACKAGE_PRIVATE_KEY, or a
# development key is made once in the build folder and kept across rebuilds.

set(VORNAXEL_PACKAGE_PRIVATE_KEY "" CACHE FILEPATH
    "Private key file the factory packages are signed with (empty: a development key in the build folder)")

if(VORNAXEL_PACKAGE_PRIVATE_KEY)
    get_filename_component(VORNAXEL_SIGNING_KEY "${VORNAXEL_PACKAGE_PRIVATE_KEY}" ABSOLUTE)
    if(NOT EXISTS "${VORNAXEL_SIGNING_KEY}")
        message(FATAL_ERROR "VORNAXEL_PACKAGE_PRIVATE_KEY names no file: ${VORNAXEL_SIGNING_KEY}")
    endif()
    # A key kept in the working tree is one commit away from the repository.
    string(FIND "${VORNAXEL_SIGNING_KEY}/" "${PROJECT_SOURCE_DIR}/" in_source)
    string(FIND "${VORNAXEL_SIGNING_KEY}/" "${CMAKE_BINARY_DIR}/" in_build)
    if(in_source EQUAL 0 AND NOT in_build EQUAL 0)
        message(FATAL_ERROR "Keep the private package key outside the source tree: ${VORNAXEL_SIGNING_KEY}")
    endif()
else()
    set(VORNAXEL_SIGNING_KEY "${CMAKE_BINARY_DIR}/keys/development-package.key")
    # No file-level dependency on the tool: the key is made once and then kept.
    add_custom_command(OUTPUT "${VORNAXEL_SIGNING_KEY}"
        COMMAND vornaxel_package genkey "${VORNAXEL_SIGNING_KEY}"
        COMMENT "Making a development package signing key"
        VERBATIM)
endif()

# One target drives the key, so the targets below never make it twice in parallel.
add_custom_target(vornaxel_signing_key DEPENDS "${VORNAXEL_SIGNING_KEY}")

set(VORNAXEL_KEY_SOURCE "${CMAKE_BINARY_DIR}/generated/FactoryPackageKey.cpp")
add_custom_command(OUTPUT "${VORNAXEL_KEY_SOURCE}"
    COMMAND vornaxel_package keysource "${VORNAXEL_SIGNING_KEY}" "${VORNAXEL_KEY_SOURCE}"
    DEPENDS "${VORNAXEL_SIGNING_KEY}" vornaxel_package
    COMMENT "Writing the built-in public package key"
    VERBATIM)

# Depends on nothing, so linked after vornaxel_lib it resolves the library's one reference to it.
add_library(vornaxel_keys STATIC "${VORNAXEL_KEY_SOURCE}")
add_dependencies(vornaxel_keys vornaxel_signing_key)

# The factory packages.
set(VORNAXEL_FACTORY_SOURCE_DIR "${PROJECT_SOURCE_DIR}/resources/factory")
set(VORNAXEL_FACTORY_PACKAGE_DIR "${CMAKE_BINARY_DIR}/factory")
# Made here, so packing commands running in parallel never race to create it.
file(MAKE_DIRECTORY "${VORNAXEL_FACTORY_PACKAGE_DIR}")
math(EXPR VORNAXEL_PACKAGE_REVISION
    "${PROJECT_VERSION_MAJOR} * 10000 + ${PROJECT_VERSION_MINOR} * 100 + ${PROJECT_VERSION_PATCH}")

file(GLOB VORNAXEL_FACTORY_FOLDERS LIST_DIRECTORIES true CONFIGURE_DEPENDS "${VORNAXEL_FACTORY_SOURCE_DIR}/*")
set(VORNAXEL_FACTORY_PACKAGES "")

foreach(folder IN LISTS VORNAXEL_FACTORY_FOLDERS)
    if(NOT IS_DIRECTORY "${folder}")
        continue()
    endif()

    get_filename_component(package_name "${folder}" NAME)
    set(package "${VORNAXEL_FACTORY_PACKAGE_DIR}/${package_name}.orvpkg")
    file(GLOB_RECURSE package_files CONFIGURE_DEPENDS "${folder}/*")

    # A description beside the folder wins over the one made from the project's settings.
    set(desc_args "")
    set(desc_file "${VORNAXEL_FACTORY_SOURCE_DIR}/${package_name}.desc.xml")
    if(EXISTS "${desc_file}")
        set(desc_args --desc "${desc_file}")
        list(APPEND package_files "${desc_file}")
    endif()

    add_custom_command(OUTPUT "${package}"
        COMMAND vornaxel_package pack "${folder}" "${VORNAXEL_SIGNING_KEY}" "${package}" ${desc_args}
                --product "${PROJECT_NAME}" --type "${package_name}" --name "${package_name}"
                --revision "${VORNAXEL_PACKAGE_REVISION}" --author "Orv Group" --organization "Orv Group"
        DEPENDS ${package_files} "${VORNAXEL_SIGNING_KEY}" vornaxel_package
        COMMENT "Packing ${package_name}.orvpkg"
        VERBATIM)

    list(APPEND VORNAXEL_FACTORY_PACKAGES "${package}")
endforeach()

add_custom_target(vornaxel_factory_packages ALL DEPENDS ${VORNAXEL_FACTORY_PACKAGES})
add_dependencies(vornaxel_factory_packages vornaxel_signing_key)

# Where the plug-in looks for them: the shared data folder's "Presets" (see PluginFolders).
if(IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
    set(vornaxel_data_home "$ENV{XDG_DATA_HOME}")
else()
    set(vornaxel_data_home "$ENV{HOME}/.local/share")
endif()
set(VORNAXEL_FACTORY_INSTALL_DIR "${vornaxel_data_home}/Orv Group/${PROJECT_NAME}/Presets" CACHE PATH
    "Where the factory packages are installed")

if(VORNAXEL_FACTORY_PACKAGES)
    install(FILES ${VORNAXEL_FACTORY_PACKAGES} DESTINATION "${VORNAXEL_FACTORY_INSTALL_DIR}")
endif()

# Everything that opens factory packages: the plug-in, the tests and the benchmarks.
foreach(target Vornaxel vornaxel_tests vornaxel_bench)
    if(TARGET ${target})
        target_link_libraries(${target} PRIVATE vornaxel_keys)
    endif()
endforeach()

if(TARGET Vornaxel)
    add_dependencies(Vornaxel vornaxel_factory_packages)
endif()

foreach(target vornaxel_tests vornaxel_bench)
    if(TARGET ${target})
        add_dependencies(${target} vornaxel_factory_packages)
        target_compile_definitions(${target} PRIVATE
            VORNAXEL_FACTORY_PACKAGE_DIR="${VORNAXEL_FACTORY_PACKAGE_DIR}")
    endif()
endforeach()
