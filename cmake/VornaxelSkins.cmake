# The product's skins.
#
# vornaxel_skin (tools/) draws every size of a skin from the one layout under resources/skins,
# scaled before drawing, and signs it with the same key as the factory packages. The skins land
# in <build>/skins/<theme>/<width>.orvskin and are installed into the shared data folder's
# "Skins", where the editor finds its default skin as theme "Default", name "1180".

set(VORNAXEL_SKIN_SOURCE_DIR "${PROJECT_SOURCE_DIR}/resources/skins")
set(VORNAXEL_SKIN_DIR "${CMAKE_BINARY_DIR}/skins")
file(MAKE_DIRECTORY "${VORNAXEL_SKIN_DIR}/Default")

# Width in pixels, then the scale of the layout's units (laid out for 1180).
set(VORNAXEL_DEFAULT_SKIN_SIZES "1180:1" "1475:1.25")
set(VORNAXEL_SKINS "")

foreach(size IN LISTS VORNAXEL_DEFAULT_SKIN_SIZES)
    string(REPLACE ":" ";" size "${size}")
    list(GET size 0 width)
    list(GET size 1 scale)
    set(skin "${VORNAXEL_SKIN_DIR}/Default/${width}.orvskin")

    add_custom_command(OUTPUT "${skin}"
        COMMAND vornaxel_skin build "${VORNAXEL_SKIN_SOURCE_DIR}/Default.layout.xml" "${VORNAXEL_SIGNING_KEY}"
                "${skin}" --scale "${scale}"
        DEPENDS "${VORNAXEL_SKIN_SOURCE_DIR}/Default.layout.xml" "${VORNAXEL_SIGNING_KEY}" vornaxel_skin
        COMMENT "Drawing the Default skin at ${width} pixels"
        VERBATIM)

    list(APPEND VORNAXEL_SKINS "${skin}")
endforeach()

add_custom_target(vornaxel_skins ALL DEPENDS ${VORNAXEL_SKINS})
add_dependencies(vornaxel_skins vornaxel_signing_key)

set(VORNAXEL_SKIN_INSTALL_DIR "${vornaxel_data_home}/Orv Group/${PROJECT_NAME}/Skins" CACHE PATH
    "Where the skins are installed")
install(FILES ${VORNAXEL_SKINS} DESTINATION "${VORNAXEL_SKIN_INSTALL_DIR}/Default")

if(TARGET Vornaxel)
    add_dependencies(Vornaxel vornaxel_skins)
endif()

if(TARGET vornaxel_tests)
    add_dependencies(vornaxel_tests vornaxel_skins)
    target_compile_definitions(vornaxel_tests PRIVATE VORNAXEL_SKIN_DIR="${VORNAXEL_SKIN_DIR}")
endif()

# The benchmarks share the tests' product rig, which can install the skins.
if(TARGET vornaxel_bench)
    add_dependencies(vornaxel_bench vornaxel_skins)
    target_compile_definitions(vornaxel_bench PRIVATE VORNAXEL_SKIN_DIR="${VORNAXEL_SKIN_DIR}")
endif()
