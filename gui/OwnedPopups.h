#pragma once

#include "framework/core/AsyncNotification.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/**
    Keeps the pop-ups a FrontWindow owner shows until they are closed, then deletes each closed
    one at the next message-loop pass, exactly once. A pop-up is often closed from inside one of
    its own handlers (its close button hides it), where deleting it at once would pull the
    component out from under the running call.

    Message thread only.
*/
class OwnedPopups
{
public:
    OwnedPopups();
    ~OwnedPopups();

    /** Takes ownership; returns the pop-up for showing. */
    juce::Component* add (std::unique_ptr<juce::Component> popup);

    /** Gives up a closed pop-up: it is deleted at the next pass. False when it is not owned here. */
    bool retire (juce::Component* popup);

    [[nodiscard]] bool owns (const juce::Component* popup) const;
    [[nodiscard]] int getNumOpen() const noexcept     { return (int) open.size(); }
    [[nodiscard]] int getNumRetired() const noexcept  { return (int) retired.size(); }

private:
    void deleteRetired();

    std::vector<std::unique_ptr<juce::Component>> open;
    std::vector<std::unique_ptr<juce::Component>> retired;
    AsyncNotification retiredDeletion;

    JUCE_DECLARE_NON_COPYABLE (OwnedPopups)
};
