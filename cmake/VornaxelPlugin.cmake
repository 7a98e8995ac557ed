# The plug-in: VST3, LV2 and Standalone over vornaxel_lib.

set(VORNAXEL_LV2_URI "urn:orv-group:vornaxel" CACHE INTERNAL "Permanent once released")

juce_add_plugin(Vornaxel
    VERSION "${PROJECT_VERSION}"
    PRODUCT_NAME "Vornaxel"
    COMPANY_NAME "Orv Group"
    COMPANY_WEBSITE "${VORNAXEL_WEB_PAGE}"
    BUNDLE_ID "com.orvgroup.vornaxel"
    PLUGIN_MANUFACTURER_CODE Orvg
    PLUGIN_CODE Vnxl
    FORMATS VST3 LV2 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx Delay
    LV2URI "${VORNAXEL_LV2_URI}"
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources(Vornaxel PRIVATE "${PROJECT_SOURCE_DIR}/effect/plugin/PluginEntry.cpp")

# Debian's JUCE takes the plug-in name for the LV2 URI, which no host can resolve.
target_compile_definitions(Vornaxel PUBLIC "JucePlugin_LV2URI=\"${VORNAXEL_LV2_URI}\"")

target_link_libraries(Vornaxel PRIVATE vornaxel_lib)

# The LV2's own entry points stand in front of JUCE's, which take other names, to give the host's
# tempo and position a port of their own (see effect/plugin/LV2Entry.cpp); the bundle's description
# is completed to match after every link.
set(VORNAXEL_LV2_EVENT_INPUT_PORT 4)
set(VORNAXEL_LV2_EVENT_OUTPUT_PORT 5)
set(VORNAXEL_LV2_TIME_INPUT_PORT 9)
set(VORNAXEL_LV2_FIRST_PARAMETER_PORT 10)
get_target_property(_vornaxel_lv2_client_sources juce::juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
list(FILTER _vornaxel_lv2_client_sources INCLUDE REGEX "/juce_audio_plugin_client_LV2\\.cpp$")
if(NOT _vornaxel_lv2_client_sources)
    message(FATAL_ERROR "JUCE's LV2 client source was not found")
endif()
set_source_files_properties(${_vornaxel_lv2_client_sources} PROPERTIES COMPILE_DEFINITIONS
    "lv2_descriptor=vornaxel_juce_lv2_descriptor;lv2ui_descriptor=vornaxel_juce_lv2ui_descriptor")
target_sources(Vornaxel_LV2 PRIVATE "${PROJECT_SOURCE_DIR}/effect/plugin/LV2Entry.cpp")
target_compile_definitions(Vornaxel_LV2 PRIVATE
    VORNAXEL_LV2_EVENT_INPUT_PORT=${VORNAXEL_LV2_EVENT_INPUT_PORT}
    VORNAXEL_LV2_EVENT_OUTPUT_PORT=${VORNAXEL_LV2_EVENT_OUTPUT_PORT}
    VORNAXEL_LV2_TIME_INPUT_PORT=${VORNAXEL_LV2_TIME_INPUT_PORT}
    VORNAXEL_LV2_FIRST_PARAMETER_PORT=${VORNAXEL_LV2_FIRST_PARAMETER_PORT})
add_custom_command(TARGET Vornaxel_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DTTL=$<TARGET_FILE_DIR:Vornaxel_LV2>/dsp.ttl"
        -DEVENT_INPUT_PORT=${VORNAXEL_LV2_EVENT_INPUT_PORT} -DEVENT_OUTPUT_PORT=${VORNAXEL_LV2_EVENT_OUTPUT_PORT}
        -DTIME_INPUT_PORT=${VORNAXEL_LV2_TIME_INPUT_PORT}
        -P "${PROJECT_SOURCE_DIR}/cmake/VornaxelLv2Turtle.cmake"
    COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=$<TARGET_FILE_DIR:Vornaxel_LV2>/manifest.ttl"
        "-DUI_TTL=$<TARGET_FILE_DIR:Vornaxel_LV2>/ui.ttl"
        -P "${PROJECT_SOURCE_DIR}/cmake/VornaxelLv2Manifest.cmake"
    VERBATIM)

# Installation for the current user (see README): the folders can be overridden for packaging.
set(VORNAXEL_VST3_INSTALL_DIR "$ENV{HOME}/.vst3" CACHE PATH "Where the VST3 bundle is installed")
set(VORNAXEL_LV2_INSTALL_DIR "$ENV{HOME}/.lv2" CACHE PATH "Where the LV2 bundle is installed")

install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Vornaxel_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
    DESTINATION "${VORNAXEL_VST3_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Vornaxel_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
    DESTINATION "${VORNAXEL_LV2_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)
install(PROGRAMS "$<TARGET_FILE:Vornaxel_Standalone>" DESTINATION bin)
