# Completes the dsp.ttl that JUCE's helper writes for the LV2 bundle (run after each link):
# - the plug-in's class, so hosts list it among the delays;
# - a second event input that takes the host's positions alone (see effect/plugin/LV2Entry.cpp),
#   at the index the entry points expect.
# Usage: cmake -DTTL=<dsp.ttl> -DEVENT_INPUT_PORT=<n> -DEVENT_OUTPUT_PORT=<n> -DTIME_INPUT_PORT=<n>
#        -P VornaxelLv2Turtle.cmake

file(READ "${TTL}" turtle)

string(FIND "${turtle}" "lv2:symbol \"time\"" already)
if(NOT already EQUAL -1)
    return()
endif()

# The entry points rely on JUCE's port numbering: its event input where they expect it, and the
# new port right after JUCE's last one. The parameters' ports, numbered after it, were added by
# the library itself when JUCE's helper asked it for its description.
if(NOT turtle MATCHES "lv2:index ${EVENT_INPUT_PORT} ;\n\t\tlv2:symbol \"in\" ;")
    message(FATAL_ERROR "${TTL}: JUCE's event input is not port ${EVENT_INPUT_PORT}")
endif()
if(NOT turtle MATCHES "lv2:index ${EVENT_OUTPUT_PORT} ;\n\t\tlv2:symbol \"out\" ;")
    message(FATAL_ERROR "${TTL}: JUCE's event output is not port ${EVENT_OUTPUT_PORT}")
endif()

string(REGEX MATCHALL "lv2:index [0-9]+" indices "${turtle}")
if(turtle MATCHES "lv2:index ${TIME_INPUT_PORT} ;")
    message(FATAL_ERROR "${TTL}: port ${TIME_INPUT_PORT} is taken")
endif()
set(highest -1)
foreach(entry IN LISTS indices)
    string(REGEX REPLACE "lv2:index " "" index "${entry}")
    if(index GREATER highest AND index LESS TIME_INPUT_PORT)
        set(highest "${index}")
    endif()
endforeach()
math(EXPR expected "${TIME_INPUT_PORT} - 1")
if(NOT highest EQUAL expected)
    message(FATAL_ERROR "${TTL}: JUCE's last port is ${highest}, the time input expects ${expected}")
endif()

set(plugin_class "\ta lv2:Plugin ;\n")
string(FIND "${turtle}" "${plugin_class}" class_at)
if(class_at EQUAL -1)
    message(FATAL_ERROR "${TTL}: no plug-in class to complete")
endif()
string(REPLACE "${plugin_class}" "\ta lv2:Plugin , lv2:DelayPlugin ;\n" turtle "${turtle}")

set(last_port_end "\t] ;\n\topts:supportedOption")
string(FIND "${turtle}" "${last_port_end}" ports_end)
if(ports_end EQUAL -1)
    message(FATAL_ERROR "${TTL}: the port list's end was not found")
endif()
string(REPLACE "${last_port_end}"
"\t] , [
\t\ta lv2:InputPort , atom:AtomPort ;
\t\tatom:bufferType atom:Sequence ;
\t\tatom:supports time:Position ;
\t\trsz:minimumSize 1024 ;
\t\tlv2:index ${TIME_INPUT_PORT} ;
\t\tlv2:symbol \"time\" ;
\t\tlv2:name \"Time\" ;
\t\tlv2:portProperty lv2:connectionOptional , pprop:notOnGUI ;
${last_port_end}" turtle "${turtle}")

file(WRITE "${TTL}" "${turtle}")
