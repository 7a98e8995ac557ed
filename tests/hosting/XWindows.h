#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/** Looks at the X windows of the test's own process from a display connection of its own, as
    another program on the same display would. */
namespace XWindows
{
    using Id = unsigned long;

    /** The window and every window inside it, parents first. */
    [[nodiscard]] std::vector<Id> listTree (Id top);

    /** A window's width and height; zeros when there is no such window. */
    [[nodiscard]] std::pair<int, int> getSize (Id window);

    /** The innermost windows of a tree that this process's windowing knows nothing of: the
        windows a plug-in made inside the host's embedding. */
    [[nodiscard]] std::vector<Id> findEmbeddedWindows (const std::vector<Id>& tree);

    /** The windows that this process's windowing (JUCE's, compiled into the test) still maps to a
        window object that no longer exists: an event for any of them reaches freed memory. */
    [[nodiscard]] std::vector<Id> findTiesToGoneWindows (const std::vector<Id>& windows);

    /** Queues a focus event for each window, to be read whenever its owner next reads the display. */
    void sendFocusEvents (const std::vector<Id>& windows);

    /** Has this process's windowing (JUCE's) handle every X event the server has for it once every
        request made so far is answered, then runs every posted message, and those that they post,
        without reading the display again. JUCE's embedding of a foreign window answers a change of
        that window with a posted message holding a plain pointer to the embedding: once this
        returns, no such message is left for an editor deleted at once (an event read after the
        embedding has gone no longer reaches it). */
    void handleEverythingSent();

    /** Makes and removes a window on the screen, so that every program on the display has events
        to read (each JUCE instance listens to the screen's top-level windows). */
    void stirDisplay();

    struct Connection;

    /** Records the changes of size and place of a set of windows and of their children, from the
        moment it is made (a child made later counts its first place as a change). */
    class ConfigureWatch
    {
    public:
        explicit ConfigureWatch (const std::vector<Id>& windows);
        ~ConfigureWatch();

        /** A line for each change seen so far (the window, its new size and place); empty when
            there was none. */
        [[nodiscard]] std::string getChanges();

    private:
        std::unique_ptr<Connection> connection;
        std::map<Id, std::array<int, 4>> places;
        std::string changes;
    };
}
