#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/**
    Which mouse presses a skin widget acts on. Presses with Shift held or with the right button
    belong to the editor (revert to the preset value, the parameter pop-up), which hears them as
    a mouse listener of the whole widget tree.

    The press decides: a widget that took the press finishes it at the release whatever the
    release carries (Shift, another button, the widget disabled meanwhile), so a gesture or a
    held momentary value never stays open.
*/
class OwnedPress
{
public:
    [[nodiscard]] static bool isEditorPress (const juce::MouseEvent& e) noexcept
    {
        return e.mods.isShiftDown() || e.mods.isRightButtonDown();
    }

    /** At the press: whether the widget takes it. */
    bool begin (const juce::MouseEvent& e) noexcept
    {
        owned = ! isEditorPress (e);
        return owned;
    }

    /** A drag step the widget follows: its own press, without the editor's modifiers. */
    [[nodiscard]] bool follows (const juce::MouseEvent& e) const noexcept  { return owned && ! isEditorPress (e); }

    [[nodiscard]] bool isOwned() const noexcept  { return owned; }

    /** At the release: whether the press was the widget's (and so must be finished now). */
    bool end() noexcept  { return std::exchange (owned, false); }

private:
    bool owned = false;
};
