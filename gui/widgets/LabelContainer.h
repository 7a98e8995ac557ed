#pragma once

#include "gui/DefaultLookAndFeel.h"
#include "gui/widgets/ContainedComponent.h"

/** The "Label" decoration: a caption of one or more lines above, below, left or right of the
    widget, in a 120-pixel column or row; a widget smaller than the caption is centred on it. */
class LabelContainer : public ContainedComponent::Container
{
public:
    /** The caption face every decoration uses: the regular embedded font, condensed, bold, 16. */
    class LabelLF : public DefaultLookAndFeel
    {
    public:
        LabelLF();
        juce::Font getLabelFont (juce::Label&) override { return captionFont; }
        [[nodiscard]] const juce::Font& getCaptionFont() const noexcept { return captionFont; }

    private:
        juce::Font captionFont;
    };

    static constexpr int captionSpan = 120;
    static constexpr int lineHeight = 16;

    LabelContainer (const juce::ValueTree& description, juce::Component& decorated);
    ~LabelContainer() override;

    [[nodiscard]] juce::BorderSize<int> getBorder() const override { return border; }
    void layoutDecoration() override;
    void updateVisibility() override;

    /** The space between caption and widget before the offset. */
    [[nodiscard]] virtual int getCaptionGap() const { return 4; }

    [[nodiscard]] const juce::Label& getCaption() const noexcept { return caption; }

private:
    LabelLF captionLookAndFeel;
    juce::Label caption;
    int placement = juce::Justification::centredBottom;
    int offset = 0;
    juce::BorderSize<int> border;
    int lines = 1;
};
