#pragma once

#include "editor/BasePluginEditor.h"
#include "gui/DesktopWindowFrame.h"

#include <array>

class ImgAnim;
class QuillstoneEffect;

/**
    The editor of the maker's effects: the two output level meters ("LeftVUMeter" and
    "RightVUMeter", film strips) on top of the framework's editor, and the preset browser as a
    panel that unfolds below the skin: opening it makes the editor taller by the panel, closing
    it gives the skin's height back.

    The meters follow the core's published levels while the plug-in is prepared and fall off
    once it is released. A tick touches a meter only when its frame changes, so an editor left
    open over silence repaints nothing.
*/
class QuillstoneEffectEditor : public BasePluginEditor
{
public:
    static constexpr int baseSkinWidth = 1180;
    /** Per tick, once the plug-in stops: a level falls by this factor, and to 0 at the floor. */
    static constexpr float meterFall = 0.675f;
    static constexpr float meterFloor = 0.01f;
    /** The least height the unfolded preset browser takes on a small screen, at GUI scale 1:
        its title row, the buttons and a few rows of the list. */
    static constexpr int minimumBrowserHeight = 240;

    explicit QuillstoneEffectEditor (QuillstoneEffect& effect);
    ~QuillstoneEffectEditor() override;

    /** The level a meter shows (0 left, 1 right). */
    [[nodiscard]] float getShownLevel (int side) const noexcept;

    /** A released plug-in's level one tick later. */
    [[nodiscard]] static float fallen (float level) noexcept;

    /** Where the preset browser unfolds, in editor pixels: below the skin, as wide as it, and
        as high as the screen the editor is on leaves room for (set again at each opening). */
    [[nodiscard]] juce::Rectangle<int> getBrowserArea() const noexcept  { return browserArea; }
    /** The editor's height with the preset browser folded away. */
    [[nodiscard]] int getSkinHeight() const noexcept                    { return skinHeight; }

protected:
    void timerTick (bool visible) override;
    [[nodiscard]] int getBaseSkinWidth() const override  { return baseSkinWidth; }
    void skinComponentsBound (Skin& newSkin, const juce::String& skinName, const juce::String& themeName) override;
    void initialiseBrowsers() override;
    /** The name click unfolds the preset browser in place, or folds it away accepting. */
    void presetBrowserAction (int action) override;

private:
    /** The browser's height: whole rows below the skin, cut to the room the display's user area
        leaves under the window's frame, but never below the minimum. */
    [[nodiscard]] int fittingBrowserHeight() const;
    void placeBrowser (int height);
    /** The window the editor is the content of when it is one of our own (the Standalone's);
        null in a host's window, which is the host's to place. */
    [[nodiscard]] juce::TopLevelWindow* getOwnWindow() const;
    /** Gives the editor the height; a window of our own stays where it is, moving up only as
        far as keeps its frame on the screen. */
    void setHeightInPlace (int height);

    QuillstoneEffect& effect;
    DesktopWindowFrame::Resizer ownWindowResizer;
    juce::Rectangle<int> browserArea;
    int skinHeight = 0;
    std::array<float, 2> levels {};
    std::array<ImgAnim*, 2> meters {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillstoneEffectEditor)
};
