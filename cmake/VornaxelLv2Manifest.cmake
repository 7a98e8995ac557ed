# Completes the manifest.ttl that JUCE's helper writes for the LV2 bundle (run after each link):
# the window's fixed size, which JUCE's helper states only in ui.ttl, is stated in the manifest
# too. Hosts that never load the window's own file (Ardour) otherwise take the window for one the
# user may resize, and then keep it at its largest size when the editor shrinks back.
# Usage: cmake -DMANIFEST=<manifest.ttl> -DUI_TTL=<ui.ttl> -P VornaxelLv2Manifest.cmake

file(READ "${UI_TTL}" ui_turtle)
if(NOT ui_turtle MATCHES "lv2:optionalFeature[\n\t ]+ui:noUserResize")
    return()
endif()

file(READ "${MANIFEST}" manifest)
string(FIND "${manifest}" "ui:noUserResize" already)
if(NOT already EQUAL -1)
    return()
endif()

set(ui_entry "\ta ui:X11UI ;\n")
string(FIND "${manifest}" "${ui_entry}" ui_at)
if(ui_at EQUAL -1)
    message(FATAL_ERROR "${MANIFEST}: no window entry to complete")
endif()
string(REPLACE "${ui_entry}" "${ui_entry}\tlv2:optionalFeature ui:noUserResize ;\n" manifest "${manifest}")

file(WRITE "${MANIFEST}" "${manifest}")
