#pragma once

#include "gui/widgets/LabelContainer.h"

#include <array>

/** Tick pattern of a scale: "-" is a long tick, any other character a short one. */
struct TickPattern
{
    static constexpr int maxTicks = 32;

    explicit TickPattern (const juce::String& pattern);

    std::array<bool, maxTicks> isLong {};
    int count = 0;
    bool anyLong = false;
};

/** The "LinearScale" decoration: ticks and value texts along one side of the widget, an
    optional background behind it and an optional caption below everything. */
class LinearScaleContainer : public ContainedComponent::Container
{
public:
    LinearScaleContainer (const juce::ValueTree& description, juce::Component& decorated);
    ~LinearScaleContainer() override;

    [[nodiscard]] juce::BorderSize<int> getBorder() const override { return border; }
    void layoutDecoration() override;
    void paintDecoration (juce::Graphics& g) override;
    void updateVisibility() override;

    [[nodiscard]] juce::Rectangle<float> getTickArea() const noexcept  { return tickArea; }
    [[nodiscard]] juce::Rectangle<float> getValueArea() const noexcept { return valueArea; }
    [[nodiscard]] const juce::Label& getCaption() const noexcept       { return caption; }

private:
    LabelContainer::LabelLF captionLookAndFeel;
    juce::BorderSize<int> border;
    juce::Colour textColour { 0xff000000 };
    int position = juce::Justification::bottom;
    juce::BorderSize<int> padding;
    juce::StringArray values;
    float widestValue = 0.0f;
    juce::Rectangle<float> valueArea;
    TickPattern ticks;
    juce::Rectangle<float> tickArea;
    juce::BorderSize<int> backgroundInset;
    bool backgroundOn = false;
    juce::Colour backgroundColour;
    juce::Label caption;
    int captionLines = 0;
    float captionWidth = 0.0f;
    juce::Rectangle<float> captionArea;
    juce::Font valueFont { 14.0f };
};

/** The "CircularScale" decoration: radial ticks around a knob spread symmetrically about the
    top, a text above it, texts at the two lower ends and an optional caption below. */
class CircularScaleContainer : public ContainedComponent::Container
{
public:
    CircularScaleContainer (const juce::ValueTree& description, juce::Component& decorated);
    ~CircularScaleContainer() override;

    [[nodiscard]] juce::BorderSize<int> getBorder() const override { return border; }
    void layoutDecoration() override;
    void paintDecoration (juce::Graphics& g) override;
    void updateVisibility() override;

    [[nodiscard]] float getAngle() const noexcept                    { return angle; }
    [[nodiscard]] juce::Point<float> getCentre() const noexcept      { return centre; }
    [[nodiscard]] juce::Rectangle<float> getMidArea() const noexcept { return midArea; }
    [[nodiscard]] const juce::Label& getCaption() const noexcept     { return caption; }

private:
    LabelContainer::LabelLF captionLookAndFeel;
    juce::BorderSize<int> border;
    float diameter = 0.0f;
    juce::Point<float> centre;
    juce::String minText, midText, maxText;
    juce::Rectangle<float> midArea, minArea, maxArea;
    TickPattern ticks;
    float angle = -150.0f;
    juce::Label caption;
    int captionLines = 0;
    float captionWidth = 0.0f;
    juce::Rectangle<float> captionArea;
    juce::Colour textColour { 0xff000000 };
    juce::Font textFont { 14.0f };
};
