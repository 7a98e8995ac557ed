#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The browser panes' single-colour icons, drawn in opaque black for recolouring. */
namespace BrowserIcons
{
    [[nodiscard]] std::unique_ptr<juce::Drawable> caretDown();    ///< expanded section
    [[nodiscard]] std::unique_ptr<juce::Drawable> caretRight();   ///< collapsed section
    [[nodiscard]] std::unique_ptr<juce::Drawable> switchOn();     ///< filled pill, knob at the right
    [[nodiscard]] std::unique_ptr<juce::Drawable> switchOff();    ///< outlined pill, knob at the left
    [[nodiscard]] std::unique_ptr<juce::Drawable> cross();        ///< clears a search
    [[nodiscard]] std::unique_ptr<juce::Drawable> asterisk();     ///< a tag state that changed
    [[nodiscard]] std::unique_ptr<juce::Drawable> prohibited();   ///< a tag that cannot change
    [[nodiscard]] std::unique_ptr<juce::Drawable> information();  ///< circled i, 512 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> trashCan();     ///< delete, 448 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> priceTag();     ///< tags, 448 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> quill();        ///< author, 512 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> page();         ///< description, 384 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> tick();         ///< accept an edit, 512 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> pen();          ///< start an edit, 512 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> package();      ///< a package source, 512 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> person();       ///< the user's own folder, 448 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> framedDot();    ///< a folder the user added, 448 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> plus();         ///< add a folder, 448 x 512
    [[nodiscard]] std::unique_ptr<juce::Drawable> soundCloud();   ///< sound demos, 640 x 512

    /** A copy of the icon with every opaque black part in the colour. */
    [[nodiscard]] std::unique_ptr<juce::Drawable> tinted (const juce::Drawable& icon, juce::Colour colour);
}
