# JUCE's module headers are most of what each of the project's sources compiles. The library and
# the tests, a few hundred sources, read them precompiled, once per target; a target of a few
# sources would spend more on making the precompiled header (some hundred megabytes) than it saves.

# Every module vornaxel_juce compiles, so any source of a target over it finds what it includes.
set(VORNAXEL_PRECOMPILED_JUCE_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_cryptography/juce_cryptography.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_utils/juce_audio_utils.h>)

# ccache caches a compilation that reads a precompiled header only when told to be sloppy about the
# macros and time stamps it cannot see inside it; the other targets keep its settings as they are.
if(CCACHE_PROGRAM)
    execute_process(COMMAND "${CCACHE_PROGRAM}" --get-config sloppiness
        OUTPUT_VARIABLE _vornaxel_ccache_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE " " "" _vornaxel_ccache_sloppiness "${_vornaxel_ccache_sloppiness}")
    list(APPEND _vornaxel_ccache_sloppiness pch_defines time_macros)
    string(REPLACE "," ";" _vornaxel_ccache_sloppiness "${_vornaxel_ccache_sloppiness}")
    list(REMOVE_ITEM _vornaxel_ccache_sloppiness "")
    list(REMOVE_DUPLICATES _vornaxel_ccache_sloppiness)
    list(JOIN _vornaxel_ccache_sloppiness "," _vornaxel_ccache_sloppiness)
    set(VORNAXEL_PCH_COMPILER_LAUNCHER
        "${CMAKE_COMMAND}" -E env "CCACHE_SLOPPINESS=${_vornaxel_ccache_sloppiness}" "${CCACHE_PROGRAM}")
endif()

# Whether a source or header reaches JUCE's headers through its own includes and the project's
# headers it includes, read as text. A source that does not (the DSP core and its tests) compiles
# quicker without the precompiled header than with it.
function(_vornaxel_reaches_juce file out)
    get_property(known GLOBAL PROPERTY "_vornaxel_reaches_juce:${file}" SET)
    if(known)
        get_property(result GLOBAL PROPERTY "_vornaxel_reaches_juce:${file}")
        set(${out} ${result} PARENT_SCOPE)
        return()
    endif()
    # An include cycle ends here.
    set_property(GLOBAL PROPERTY "_vornaxel_reaches_juce:${file}" FALSE)

    set(result FALSE)
    get_filename_component(folder "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        if(line MATCHES "<juce_[a-z_]+/")
            set(result TRUE)
            break()
        endif()
        if(line MATCHES "\"([^\"]+)\"")
            set(name "${CMAKE_MATCH_1}")
            foreach(base IN ITEMS "${folder}" "${PROJECT_SOURCE_DIR}" "${VORNAXEL_GENERATED_DIR}")
                if(EXISTS "${base}/${name}" AND NOT IS_DIRECTORY "${base}/${name}")
                    get_filename_component(included "${base}/${name}" ABSOLUTE)
                    _vornaxel_reaches_juce("${included}" included_reaches)
                    if(included_reaches)
                        set(result TRUE)
                    endif()
                    break()
                endif()
            endforeach()
            if(result)
                break()
            endif()
        endif()
    endforeach()

    set_property(GLOBAL PROPERTY "_vornaxel_reaches_juce:${file}" ${result})
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# vornaxel_precompile_juce_headers(<target> [HEADERS <header>...]): JUCE's headers, and the given
# ones after them, precompiled for those of <target>'s sources that include JUCE. A source that
# configures JUCE's headers itself (a "#define JUCE_..." of its own, such as the X headers)
# compiles them anew.
function(vornaxel_precompile_juce_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS")

    target_precompile_headers(${target} PRIVATE ${VORNAXEL_PRECOMPILED_JUCE_HEADERS} ${arg_HEADERS})

    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        if(NOT EXISTS "${path}")
            continue()
        endif()
        file(STRINGS "${path}" juce_settings REGEX "^[ \t]*#[ \t]*define[ \t]+JUCE_")
        _vornaxel_reaches_juce("${path}" reaches_juce)
        if(juce_settings OR NOT reaches_juce)
            set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()

    if(VORNAXEL_PCH_COMPILER_LAUNCHER)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${VORNAXEL_PCH_COMPILER_LAUNCHER}")
    endif()
endfunction()
