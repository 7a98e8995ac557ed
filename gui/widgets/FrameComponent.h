#pragma once

#include "gui/GuiColourIds.h"
#include "gui/widgets/ContainedComponent.h"

/** A plain framed area from a GUI-description element: an optional background fill, four
    border bands and an optional bold header set in one of the bands (rotated in the side
    bands). The base of Panel, and the visible part of the "Frame" decoration. */
class FrameComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = juce::HyperlinkButton::textColourId,
        borderColourId     = GuiColourIds::frameBorder,
        textColourId       = GuiColourIds::frameHeaderText
    };

    /** Reads "name", "header", "hdrPos", "hdrJust", "border", "bkgCol", "borderCol" and
        "textCol"; only attributes that are present change the defaults. */
    explicit FrameComponent (const juce::ValueTree& description);
    ~FrameComponent() override = default;

    void paint (juce::Graphics& g) override;

    [[nodiscard]] virtual bool hasHeader() const     { return header.isNotEmpty(); }
    /** The least thickness of the band holding the header. */
    [[nodiscard]] virtual int getHeaderSize() const  { return 20; }
    /** The least distance of the header text from its band's ends. */
    [[nodiscard]] virtual int getHeaderInset() const { return 4; }

    /** The border drawn: the border, with the header's side raised to the header size. */
    [[nodiscard]] juce::BorderSize<int> getEffectiveBorder() const noexcept { return effectiveBorder; }

    /** Whether paint fills the background colour; a panel with a background image turns it off. */
    void setBackgroundFill (bool shouldFill);
    [[nodiscard]] bool getBackgroundFill() const noexcept { return backgroundFill; }

protected:
    void updateBorder();

private:
    void paintHeader (juce::Graphics& g) const;

    juce::BorderSize<int> effectiveBorder, border;
    juce::String header;
    int headerPosition = juce::Justification::top;
    int headerJustification = juce::Justification::left;
    bool backgroundFill = true;
};

/** The "Frame" decoration: a FrameComponent around the widget. */
class FrameContainer : public ContainedComponent::Container
{
public:
    FrameContainer (const juce::ValueTree& description, juce::Component& decorated);

    [[nodiscard]] juce::BorderSize<int> getBorder() const override { return frame.getEffectiveBorder(); }
    void resized() override { frame.setBounds (getLocalBounds()); }

    [[nodiscard]] FrameComponent& getFrame() noexcept { return frame; }

private:
    FrameComponent frame;
};
