#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/**
    The one colour theme of the framework's own windows and widgets: a table of colours read by
    index, the pin and heart icons the lists draw (each with an off-state copy), the name of the
    theme last selected and its listeners.

    Hold it through juce::SharedResourcePointer<GlobalGuiTheme>: the first holder creates it and
    the last one destroys it. Message thread only.
*/
class GlobalGuiTheme
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Called on the message thread after the colours changed. */
        virtual void themeChanged() = 0;
    };

    static constexpr int numColours = 33;
    static constexpr juce::uint32 heartColour = 0xffff0000;

    GlobalGuiTheme();
    ~GlobalGuiTheme();

    [[nodiscard]] juce::Colour getColour (int index) const noexcept;
    [[nodiscard]] juce::Colour operator[] (int index) const noexcept { return getColour (index); }

    /** Writes the Light set; listeners are not told. */
    void applyLightColours();
    /** Writes the Dark set (colour 12 keeps its Light value); listeners are not told. */
    void applyDarkColours();

    /** Tells the listeners, last added first. A listener may add or remove listeners meanwhile. */
    void notifyListeners();

    /** Adding a listener twice does nothing. */
    void addListener (Listener* listener)       { listeners.add (listener); }
    void removeListener (Listener* listener)    { listeners.remove (listener); }

    /** Selects a theme by name, as the editor does when it installs a skin. An empty name, "."
        and "Light" give the Light set, "Dark" the Dark set, and any other name is only stored.
        Selecting the current name again does nothing. Returns whether the colours changed.

        The look-and-feels take the new colours at once; widgets that recolour drawings of their
        own (check box, icon buttons) do it in lookAndFeelChanged, so after a change the caller
        sends a look-and-feel change through its component tree and repaints it. */
    bool selectTheme (const juce::String& themeName);

    [[nodiscard]] const juce::String& getName() const noexcept  { return name; }
    void setName (const juce::String& newName)                  { name = newName; }

    [[nodiscard]] const juce::Drawable* getPinIcon() const noexcept         { return pinIcon.get(); }
    [[nodiscard]] const juce::Drawable* getPinIconOff() const noexcept      { return pinIconOff.get(); }
    [[nodiscard]] const juce::Drawable* getHeartIcon() const noexcept       { return heartIcon.get(); }
    [[nodiscard]] const juce::Drawable* getHeartIconOff() const noexcept    { return heartIconOff.get(); }

    /** The colour the two off-state icons are drawn in now. */
    [[nodiscard]] juce::Colour getOffIconColour() const noexcept    { return offIconColour; }

private:
    void createIcons();
    void recolourOffIcons();

    std::array<juce::Colour, numColours> colours {};
    std::unique_ptr<juce::Drawable> pinIcon, pinIconOff, heartIcon, heartIconOff;
    juce::Colour pinColour { 0xff000000 };
    juce::Colour offIconColour { 0xff000000 };
    juce::String name;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalGuiTheme)
};
