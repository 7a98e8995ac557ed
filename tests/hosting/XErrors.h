#pragma once

/** Makes X errors non-fatal for the rest of the run, as JUCE's own handler does.

    The test host and the plug-in each carry a copy of JUCE, and each installs and later restores
    the process-wide Xlib error handler; one copy can leave Xlib's default in place, which ends the
    process at the first X error (a display without a window manager lacks atoms JUCE asks about).
    Call it once the plug-in is loaded. */
void ignoreXErrors();
