#pragma once

#include "gui/GlobalGuiTheme.h"
#include "gui/IconButton.h"
#include "gui/SmallWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ExpansionContent;

/**
    Presents an expansion package in the browser's right-hand pane: its name, cover picture, web
    and sound-demo links, description, author text and social links. Everything is read from the
    source when the pane is built; a later change of the source shows in a new pane only.

    Message thread only.
*/
class ExpansionInfo : public juce::Component
{
public:
    static constexpr const char* coverEntry = "Cover.jpg";
    static constexpr int margin = 16;
    static constexpr int linkButtonSize = 33;
    static constexpr int maxCoverSize = 160;

    explicit ExpansionInfo (ExpansionContent& source);
    ~ExpansionInfo() override;

    [[nodiscard]] ExpansionContent& getSource() const noexcept  { return source; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The parts, for the browser and tests.
    Icon infoIcon, authorIcon;
    juce::Viewport viewport;
    juce::Component content;
    MultiLineText title { {} }, description { {} }, authorCaption { "Author" }, authorText { {} };
    juce::Image cover;
    HorizontalLine separator;
    juce::Rectangle<int> coverBounds;
    juce::OwnedArray<IconLinkButton> socialButtons;
    IconLinkButton websiteButton, soundDemoButton;

private:
    /** Icon and caption side by side in one row at y, the caption fitted to the text width. */
    void layOutCaptionRow (juce::Component& icon, juce::Label& caption, int y, int textWidth);

    ExpansionContent& source;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpansionInfo)
};
