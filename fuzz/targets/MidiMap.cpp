// The MIDI controller map file, read into the product's map, which then answers controller
// messages and is written back.
#include "fuzz/FuzzSupport.h"
#include "effect/Vornaxel.h"
#include "framework/parameters/MidiControl.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& control = fuzz::product().getMidiControl();
    control.loadFromFile (fuzz::writeScratchFile ("map.xml", data, size));

    for (int controller = 0; controller < 128; ++controller)
        control.handleControllerMessage (juce::MidiMessage::controllerEvent (1, controller, 64));

    (void) control.createXml();
    control.clear();
    fuzz::deliverPending();
    return 0;
}
