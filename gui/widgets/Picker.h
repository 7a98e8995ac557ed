#pragma once

#include "gui/skin/ImageStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EnumDisplay;
class EnumParameter;

/** The pop-up grid of an enum display's values: one tile per strip frame, the current value
    outlined, the hovered value named in a bubble; a pressed tile is handed to the display. */
class Picker : public juce::Component
{
public:
    class Tile : public juce::Component
    {
    public:
        Tile (const juce::Image& image, int borderWidth);
        void paint (juce::Graphics& g) override;

        [[nodiscard]] juce::ImageButton& getButton() noexcept { return button; }

    private:
        juce::ImageButton button;
        int border;
    };

    static constexpr int margin = 5;
    static constexpr int spacing = 4;

    Picker (EnumDisplay& display, const ImageStrip& strip, int tileBorder, int tilesInRow, bool showValues);
    ~Picker() override;

    void setHovered (int index);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    [[nodiscard]] int getNumTiles() const noexcept                 { return tiles.size(); }
    [[nodiscard]] Tile* getTile (int index) const noexcept         { return tiles[index]; }
    [[nodiscard]] int getHovered() const noexcept                  { return hovered; }
    [[nodiscard]] juce::Rectangle<int> getSelectedArea() const noexcept { return selectedArea; }
    [[nodiscard]] juce::Point<int> getLabelAnchor() const noexcept { return labelAnchor; }
    /** The hover label's box for the hovered tile, empty when none is drawn. */
    [[nodiscard]] juce::Rectangle<int> getLabelArea() const;

private:
    [[nodiscard]] int tileIndexOf (juce::Component* component) const;
    [[nodiscard]] float getScale() const;

    EnumDisplay& display;
    EnumParameter* enumParameter = nullptr;
    ImageStrip strip;
    juce::Rectangle<int> selectedArea;
    int hovered = -1;
    juce::Point<int> labelAnchor;
    juce::OwnedArray<Tile> tiles;
    bool showValues = true;
};
