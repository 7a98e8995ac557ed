#pragma once

/**
    Keeps a plug-in's host running when the X server of JUCE's display connection goes away.

    JUCE's plug-in wrappers open their connection as soon as a plug-in is made, window or not, and
    leave its loss to Xlib, whose default handler ends the whole host with exit() from JUCE's
    message thread while the host's audio thread may still be running the plug-in. Since libX11
    1.7 a client may survive the loss of a connection: an I/O error handler that returns hands on
    to the connection's exit handler, and once that returns too, Xlib treats the connection as
    dead and every later call on it returns at once. Here the loss of JUCE's connection is taken
    that way: one line on the standard error, JUCE's event loop stops polling the dead connection,
    the audio goes on, and no window opens again. The loss of any other connection (the host's own)
    goes to the handler that was installed before, which by default ends the process as before.

    With an older libX11 nothing is installed and a loss ends the host as it always did.

    Threads: hold and release on the host's instantiating thread, each hold with one release.
*/
namespace XServerLoss
{
    /** Takes over the loss of JUCE's current connection, if it has one; the first holder
        installs the process-wide handler. */
    void hold();

    /** The last holder puts back the handler it found, unless another has been installed since. */
    void release();

    /** Any thread: true once JUCE's connection has been lost. */
    [[nodiscard]] bool isLost() noexcept;
}
