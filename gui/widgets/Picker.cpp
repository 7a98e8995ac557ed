/*
 * Shows an enum display's choices as a grid of image tiles, one per strip frame, and sets the
 * display's index when a tile is pressed. The picker listens to each tile and the button inside
 * it, and maps each event's component back to a tile index. The hovered tile's bottom centre
 * anchors a value-name label painted over the tiles. An outline marks the tile of the parameter's
 * value at construction.
 */
#include "gui/widgets/Picker.h"

#include "framework/parameters/IntParameter.h"
#include "gui/EmbeddedFonts.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"
#include "gui/ScaledGui.h"
#include "gui/widgets/EnumDisplay.h"

#include <cmath>

Picker::Tile::Tile (const juce::Image& image, int borderWidth)
    : border (borderWidth)
{
    // The button takes the frame's size and shows a faint white wash while hovered; the tile is
    // the button plus borderWidth on every side.
    button.setImages (true, false, false,
                      image, 1.0f, juce::Colours::transparentBlack,
                      image, 1.0f, juce::Colour (0x33ffffff),
                      image, 1.0f, juce::Colours::transparentBlack, 0.0f);
    button.setTopLeftPosition (border, border);
    addAndMakeVisible (button);
    setSize (button.getWidth() + 2 * border, button.getHeight() + 2 * border);
}

void Picker::Tile::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), border);
}

//==============================================================================
Picker::Picker (EnumDisplay& owner, const ImageStrip& tileStrip, int tileBorder, int tilesInRow, bool showValueNames)
    : display (owner),
      enumParameter (dynamic_cast<EnumParameter*> (owner.getParameter())),
      strip (tileStrip),
      showValues (showValueNames)
{
    const auto numTiles = strip.getNumFrames();
    // A tilesInRow below 1 puts every tile in one row; the max keeps perRow at least 1, so an
    // empty strip does not divide by zero below.
    const auto perRow = tilesInRow < 1 ? std::max (1, numTiles) : tilesInRow;

    for (int i = 0; i < numTiles; ++i)
    {
        auto* tile = tiles.add (std::make_unique<Tile> (strip.getImage().getClippedImage (strip.getFrameArea (i)), tileBorder));
        // Placement is row-major: with four per row, tile 5 lands in column 1, row 1.
        tile->setTopLeftPosition (margin + (i % perRow) * (tile->getWidth() + spacing),
                                  margin + (i / perRow) * (tile->getHeight() + spacing));
        // Listening to nested children brings the button's events here too, where tileIndexOf maps
        // them to their tile.
        tile->addMouseListener (this, true);
        addAndMakeVisible (tile);
    }

    // A value outside the tile range, or a parameter that is not an EnumParameter, leaves no
    // selected area.
    if (enumParameter != nullptr && juce::isPositiveAndBelow (enumParameter->getIntValue(), tiles.size()))
        selectedArea = tiles[enumParameter->getIntValue()]->getBounds();

    const auto tileWidth = tiles.isEmpty() ? 0 : tiles[0]->getWidth();
    const auto tileHeight = tiles.isEmpty() ? 0 : tiles[0]->getHeight();
    // The size assumes every tile matches the first. Rows round up, so ten tiles at four per row
    // take three rows. The name band is added only when names show.
    const auto rows = (numTiles + perRow - 1) / perRow;
    const auto band = showValues ? juce::roundToInt (24.0f * getScale()) : 0;
    setSize (perRow * (tileWidth + spacing) + 6, rows * (tileHeight + spacing) + 6 + band);
}

Picker::~Picker()
{
    for (auto* tile : tiles)
        tile->removeMouseListener (this);
}

float Picker::getScale() const
{
    auto* scaled = ScaledGui::findScaledGui (&display);
    return scaled != nullptr ? scaled->getScale() : 1.0f;
}

int Picker::tileIndexOf (juce::Component* component) const
{
    // A match is the tile itself or its direct child, the button; anything else, null included,
    // gives -1.
    for (int i = 0; i < tiles.size(); ++i)
        if (component == tiles[i] || (component != nullptr && component->getParentComponent() == tiles[i]))
            return i;

    return -1;
}

void Picker::mouseEnter (const juce::MouseEvent& e)
{
    const auto index = tileIndexOf (e.eventComponent);

    if (index >= 0)
        setHovered (index);
}

void Picker::mouseExit (const juce::MouseEvent& e)
{
    if (tileIndexOf (e.eventComponent) >= 0)
        setHovered (-1);
}

void Picker::mouseDown (const juce::MouseEvent& e)
{
    const auto index = tileIndexOf (e.eventComponent);

    // The display closes the picker; it is deleted after this event, not during it.
    if (index >= 0)
        display.setIndex (index, true);
}

void Picker::setHovered (int index)
{
    if (index == hovered)
        return;

    hovered = index;

    // OwnedArray's index operator gives null out of range, so an index of -1 clears the anchor and
    // hides the label.
    if (auto* tile = tiles[index])
        labelAnchor = { tile->getX() + tile->getWidth() / 2, tile->getBottom() };
    else
        labelAnchor = {};

    repaint();
}

void Picker::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff3b3b3b));
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds());
}

juce::Rectangle<int> Picker::getLabelArea() const
{
    if (! showValues || enumParameter == nullptr || tiles[hovered] == nullptr)
        return {};

    const auto scale = getScale();
    const auto height = juce::roundToInt (18.0f * scale);
    const auto font = EmbeddedFonts::regular ((float) height * 0.8f);
    const auto textWidth = (int) std::ceil (font.getStringWidthFloat (enumParameter->getItems()[hovered]));
    const auto padding = juce::roundToInt (5.0f * scale);
    const auto labelWidth = std::max (textWidth + 2 * padding, 0);

    // The label is centred on the anchor, then kept 5 pixels inside either edge. In a 200-pixel
    // picker, a 60-wide label anchored at 190 starts at 160, reaches 220 and is moved to 135.
    auto x = labelAnchor.x - textWidth / 2 - padding;

    if (x > 4 && x + labelWidth >= getWidth() - 5)
        x = getWidth() - labelWidth - 5;
    else if (x <= 4)
        x = 5;

    return { x, labelAnchor.y + 6, labelWidth, std::max (height, 0) };
}

void Picker::paintOverChildren (juce::Graphics& g)
{
    const auto scale = getScale();

    g.setColour (findRegisteredColour (*this, GuiColourIds::pickerSelection, juce::Colour (0xffff8000)));
    // The outline is drawn after the children, one pixel outside the selected tile, so the tiles
    // do not cover it.
    drawRoundedOutline (g, selectedArea.expanded (1), 1.5f * scale, 2.0f * scale);

    const auto label = getLabelArea();

    if (label.isEmpty())
        return;

    const auto anchorX = (float) labelAnchor.x;
    const auto top = (float) label.getY();
    juce::Path triangle;
    // The pointer's apex is 5.5 pixels above the label, and its base overlaps the label's top by
    // half a pixel, so the two fills meet without a seam.
    triangle.addTriangle (anchorX, top - 5.5f, anchorX - 3.5f, top + 0.5f, anchorX + 3.5f, top + 0.5f);

    g.setColour (juce::Colours::white);
    g.fillPath (triangle);
    g.fillRoundedRectangle (label.toFloat(), 1.0f);

    g.setColour (juce::Colours::black);
    g.setFont (EmbeddedFonts::regular ((float) label.getHeight() * 0.8f));
    g.drawText (enumParameter->getItems()[hovered],
                label.withTrimmedLeft (5).withWidth (std::max (label.getWidth() - 10, 0)),
                juce::Justification::centred, true);
}
