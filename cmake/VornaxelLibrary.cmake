# vornaxel_juce: JUCE's modules in the product's configuration, compiled once. JUCE's module
# targets are INTERFACE libraries whose sources compile again in every target that links them, so
# they are linked privately here and only their include folders and definitions are passed on.
# Every target that takes JUCE as the product has it links this one: vornaxel_lib, and through it
# the plug-in formats, the tests, the benchmarks and the tools, and the plain plug-in of the
# hosting checks. Only the hosting checks' own executable, a host, compiles JUCE in another one.
#
# vornaxel_lib: all of the project's code over it, compiled once, with JUCE's headers precompiled
# (cmake/VornaxelPrecompiledHeaders.cmake).

add_library(vornaxel_juce STATIC)

target_link_libraries(vornaxel_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_basics
        juce::juce_cryptography
        juce::juce_gui_extra
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_core
    PUBLIC
        PkgConfig::VORNAXEL_SYSTEM_LIBS
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

target_compile_definitions(vornaxel_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_VST3_CAN_REPLACE_VST2=0)

# What linking JUCE's modules would have passed on, without their sources.
target_include_directories(vornaxel_juce INTERFACE
    $<TARGET_PROPERTY:vornaxel_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(vornaxel_juce INTERFACE
    $<TARGET_PROPERTY:vornaxel_juce,COMPILE_DEFINITIONS>)

set_target_properties(vornaxel_juce PROPERTIES
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

file(GLOB_RECURSE VORNAXEL_EMBEDDED_RESOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/resources/embedded/*")
list(FILTER VORNAXEL_EMBEDDED_RESOURCES EXCLUDE REGEX "/\\.[^/]*$")

juce_add_binary_data(VornaxelBinaryData
    HEADER_NAME VornaxelBinaryData.h
    NAMESPACE VornaxelBinaryData
    SOURCES ${VORNAXEL_EMBEDDED_RESOURCES})

file(GLOB_RECURSE VORNAXEL_LIBRARY_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/framework/*.cpp"
    "${PROJECT_SOURCE_DIR}/effect/*.cpp"
    "${PROJECT_SOURCE_DIR}/gui/*.cpp"
    "${PROJECT_SOURCE_DIR}/browser/*.cpp"
    "${PROJECT_SOURCE_DIR}/editor/*.cpp")
list(FILTER VORNAXEL_LIBRARY_SOURCES EXCLUDE REGEX "/effect/plugin/")

add_library(vornaxel_lib STATIC ${VORNAXEL_LIBRARY_SOURCES})

# Fontconfig names the system faces that draw the characters our own faces lack.
pkg_check_modules(VORNAXEL_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

target_link_libraries(vornaxel_lib
    PUBLIC vornaxel_juce VornaxelBinaryData
    PRIVATE PkgConfig::VORNAXEL_FONTCONFIG)
target_include_directories(vornaxel_lib PUBLIC "${PROJECT_SOURCE_DIR}" "${VORNAXEL_GENERATED_DIR}")
vornaxel_precompile_juce_headers(vornaxel_lib)

set_target_properties(vornaxel_lib PROPERTIES
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
