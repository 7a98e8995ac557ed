/*
 * Shows a row of fader columns, one per bound parameter and each a film-strip view, with an
 * optional row of display strips along the bottom, over an optional background. A master slider
 * laid over the top holds the value to apply. The mixer listens to its mouse events and writes
 * that value into the parameter of the column under the pointer, sweeping across every column the
 * drag passes. Only one parameter is in a change gesture at a time, and the release or destruction
 * ends it.
 */
#include "gui/widgets/ImgMixer.h"

#include "gui/GuiDrawing.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/Skin.h"

#include <cmath>

namespace
{
    // Three faders with their knobs.
    constexpr const char* slidersIconSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 448 512">)"
        R"(<rect x="56" y="32" width="16" height="448" rx="8"/><rect x="216" y="32" width="16" height="448" rx="8"/>)"
        R"(<rect x="376" y="32" width="16" height="448" rx="8"/><rect x="16" y="296" width="96" height="56" rx="12"/>)"
        R"(<rect x="176" y="120" width="96" height="56" rx="12"/><rect x="336" y="224" width="96" height="56" rx="12"/></svg>)";
}

void ImgMixer::StripView::fitToStrip()
{
    setSize (getStrip().getFrameWidth(), getStrip().getFrameHeight());
    repaint();
}

ImgMixer::ImgMixer (const juce::String& name)
    : juce::Component (name)
{
    masterSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    masterSlider.setRange (0.0, 1.0, 0.0);
    masterSlider.setValue (0.0, juce::dontSendNotification);
    masterSlider.setSliderStyle (juce::Slider::LinearVertical);
    masterSlider.setLookAndFeel (&masterSliderLookAndFeel);
    masterSlider.addMouseListener (this, false);
    addChildComponent (masterSlider);
    // The slider starts hidden, so this call, which returns early when visibility already matches,
    // shows it.
    setReadOnly (false);
}

ImgMixer::ImgMixer (const juce::ValueTree& description, Skin& skin)
    : ImgMixer (description.getProperty ("name").toString())
{
    const auto attribute = [&description] (const char* name) { return description.getProperty (name); };

    setTopLeftPosition ((int) attribute ("x"), (int) attribute ("y"));

    // A background image sets the size; w and h are read only without one.
    if (! setBackground (skin.getImage (attribute ("background").toString())))
        setSize ((int) attribute ("w"), (int) attribute ("h"));

    if (const auto newThumb = (int) attribute ("thumb"); newThumb != thumb)
    {
        thumb = newThumb;
        masterSlider.lookAndFeelChanged();
    }

    if (description.hasProperty ("borderGaps") && parseFlag (attribute ("borderGaps")) != borderGaps)
    {
        borderGaps = ! borderGaps;
        layoutColumns();
    }

    if (description.hasProperty ("readOnly"))
        setReadOnly (parseFlag (attribute ("readOnly")));

    loadStrip (skin, description, "slider");
    loadStrip (skin, description, "display");

    bindListFromDescription (description.getChildWithName ("parameters"), skin.getParameterManager());

    // One column per bound parameter, and a display beside it only when a display strip loaded.
    for (int i = 0; i < getParameters().size(); ++i)
    {
        auto* column = columns.add (std::make_unique<StripView>());
        column->setStrip (sliderStrip);
        addAndMakeVisible (column);

        if (displayStripPresent)
        {
            auto* display = displays.add (std::make_unique<StripView>());
            display->setStrip (displayStrip);
            addAndMakeVisible (display);
        }
    }

    fitToContent();
    // Called directly as well, since fitToContent skips a zero content size and then lays nothing
    // out.
    resized();
    // Columns were added after the slider, so it is raised to stay on top for the mouse.
    masterSlider.toFront (false);

    for (int i = 0; i < getParameters().size(); ++i)
        showValue (i, getParameters()[i]->getNormalisedValue());

    // The placeholder shows only when there is neither a usable column strip nor a background.
    if ((columns.isEmpty() || ! sliderStrip.hasImage()) && ! background.isValid())
    {
        const auto svg = juce::String (slidersIconSvg);
        setIcon (this, createDrawableFromSvg (svg.toRawUTF8(), svg.getNumBytesAsUTF8()), placeholderSize, placeholderSize);
    }

    createContainer (description, *this);
}

ImgMixer::~ImgMixer()
{
    // A mixer deleted mid-drag ends its gesture.
    endGesture();
    masterSlider.removeMouseListener (this);
    masterSlider.setLookAndFeel (nullptr);
    deleteIcon();
    deleteContainer();
}

juce::Point<int> ImgMixer::contentSize() const
{
    const auto n = getParameters().size();
    // The size never shrinks below the current one: four parameters with frames 30 and 20 wide
    // need 120 pixels, and the height stacks the slider and display frames.
    const auto width = std::max ({ getWidth(), background.getWidth(),
                                   n * std::max (sliderStrip.getFrameWidth(), displayStrip.getFrameWidth()) });
    const auto height = std::max ({ getHeight(), background.getHeight(),
                                    sliderStrip.getFrameHeight() + displayStrip.getFrameHeight() });
    return { width, height };
}

bool ImgMixer::setBackground (const juce::Image& image)
{
    if (image == background)
        return background.isValid();

    background = image;

    if (background.isValid())
    {
        const auto size = contentSize();

        if (size.x > 0 && size.y > 0)
        {
            setSize (size.x, size.y);
            resized();
        }
    }

    repaint();
    return background.isValid();
}

void ImgMixer::fitToContent()
{
    const auto size = contentSize();

    if (size.x >= 1 && size.y >= 1)
    {
        setSize (size.x, size.y);
        resized();
    }
}

void ImgMixer::setReadOnly (bool readOnly)
{
    if (masterSlider.isVisible() == ! readOnly)
        return;

    masterSlider.setVisible (! readOnly);
    // Read-only also stops the mixer and its children taking the mouse.
    setInterceptsMouseClicks (! readOnly, ! readOnly);
}

void ImgMixer::setImageStrip (const juce::Identifier& attribute, const ImageStrip& strip)
{
    if (attribute == juce::Identifier ("slider"))
    {
        if (! sliderStrip.setImage (strip.getImage(), strip.getNumFrames()))
            return;

        for (auto* column : columns)
            column->setStrip (sliderStrip);
    }
    else if (attribute == juce::Identifier ("display"))
    {
        if (! displayStrip.setImage (strip.getImage(), strip.getNumFrames()))
            return;

        displayStripPresent = displayStrip.hasImage();

        if (displayStripPresent)
        {
            // Displays are added up to one per parameter, and all removed when the display strip
            // has no image.
            while (displays.size() < getParameters().size())
                addAndMakeVisible (displays.add (std::make_unique<StripView>()));

            for (auto* display : displays)
                display->setStrip (displayStrip);
        }
        else
        {
            displays.clear();
        }
    }
    else
    {
        return;
    }

    fitToContent();
    layoutColumns();
}

void ImgMixer::layoutRow (const juce::OwnedArray<StripView>& views, int frameWidth, int y)
{
    const auto n = views.size();

    if (n < 2)
        return;

    // Spare width is spread over n + 1 gaps with border gaps, else over the n - 1 gaps between
    // views. Width 200 with four 30-pixel frames leaves 80: border gaps put views at 16, 62, 108
    // and 154; without them, at 0, 57, 113 and 170.
    const auto spare = (double) (getWidth() - n * frameWidth);
    const auto gap = borderGaps ? spare / (n + 1) : spare / (n - 1);
    const auto step = frameWidth + gap;
    const auto start = borderGaps ? gap : 0.0;

    for (int i = 0; i < n; ++i)
        views[i]->setTopLeftPosition ((int) std::round (start + i * step), y);
}

void ImgMixer::layoutColumns()
{
    layoutRow (columns, sliderStrip.getFrameWidth(), 0);

    if (displayStripPresent)
        layoutRow (displays, displayStrip.getFrameWidth(), getHeight() - displayStrip.getFrameHeight());
}

void ImgMixer::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

void ImgMixer::resized()
{
    // The master slider spans the full width and the slider frame's height, or the full height
    // without a slider strip.
    masterSlider.setSize (getWidth(), sliderStrip.hasImage() ? sliderStrip.getFrameHeight() : getHeight());
    layoutColumns();
}

void ImgMixer::updateFromParameter (Parameter* parameter)
{
    // An unknown parameter gives index -1, which OwnedArray turns into a null column, so nothing
    // is shown.
    if (parameter != nullptr)
        showValue (getParameters().indexOf (parameter), parameter->getNormalisedValue());
}

void ImgMixer::showValue (int index, float value)
{
    if (auto* column = columns[index])
        column->setFrameFromProportion (value);

    if (displayStripPresent)
        if (auto* display = displays[index])
            display->setFrameFromProportion (value);
}

int ImgMixer::getNumFrames() const
{
    return columns.isEmpty() ? 0 : columns[0]->getNumFrames();
}

int ImgMixer::getFrame() const
{
    return columns.isEmpty() ? 0 : columns[0]->getFrame();
}

bool ImgMixer::setFrame (int frame)
{
    if (columns.isEmpty())
        return false;

    const auto count = columns[0]->getNumFrames();
    // Maps the frame evenly onto 0 to 1 and only shows it on every column; no parameter is
    // written.
    const auto proportion = count > 1 ? (float) juce::jlimit (0, count - 1, frame) / (float) (count - 1) : 0.0f;

    for (int i = 0; i < columns.size(); ++i)
        showValue (i, proportion);

    return true;
}

int ImgMixer::columnAt (float x) const
{
    const auto n = getParameters().size();

    // An unsized mixer has every position in the first column.
    if (n < 1 || getWidth() < 1)
        return 0;

    // Columns split the width evenly: four columns over 200 pixels put x = 120 in column 2, since
    // 4 × 120 / 200 = 2.4.
    return juce::jlimit (0, n - 1, (int) ((float) n * x / (float) getWidth()));
}

float ImgMixer::eventX (const juce::MouseEvent& e) const
{
    // Events come from the master slider as well as the mixer, so the position is taken into the
    // mixer's coordinates.
    return getLocalPoint (e.eventComponent, e.position).x;
}

void ImgMixer::setColumn (int index, float value)
{
    auto* parameter = getParameters()[index];

    if (parameter == nullptr)
        return;

    // Moving to another parameter ends the previous gesture before starting the new one.
    if (parameter != parameterInGesture)
    {
        endGesture();
        parameterInGesture = parameter;
        parameter->beginChangeGesture();
    }

    parameter->setNormalisedValue (value, true);
    notifyListeners();
}

void ImgMixer::endGesture()
{
    if (auto* parameter = std::exchange (parameterInGesture, nullptr))
        parameter->endChangeGesture();
}

void ImgMixer::mouseDown (const juce::MouseEvent& e)
{
    // A right-button or Shift press is not taken, and later drags of that press are ignored.
    pressTaken = ! (e.mods.isRightButtonDown() || e.mods.isShiftDown());

    if (! pressTaken)
        return;

    sweeping = true;

    if (getParameters().isEmpty())
        return;

    activeColumn = columnAt (eventX (e));
    // With Alt the pressed column keeps its own value, which the sweep then carries; otherwise the
    // master slider's value is applied.
    dragValue = e.mods.isAltDown() ? getParameters()[activeColumn]->getNormalisedValue()
                                   : (float) masterSlider.getValue();
    setColumn (activeColumn, dragValue);
}

void ImgMixer::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressTaken || e.mods.isRightButtonDown() || e.mods.isShiftDown() || getParameters().isEmpty())
        return;

    // Ctrl stops sweeping for the rest of the press; only the active column follows the master
    // slider.
    if (e.mods.isCtrlDown())
    {
        sweeping = false;

        if (activeColumn >= 0)
            setColumn (activeColumn, (float) masterSlider.getValue());
    }

    if (! sweeping)
        return;

    const auto target = columnAt (eventX (e));

    if (! e.mods.isAltDown())
        dragValue = (float) masterSlider.getValue();

    // Every column from the active one to the target is written, inclusive, so a fast drag skips
    // none: from 1 to 4 writes columns 1, 2, 3 and 4.
    const auto direction = target >= activeColumn ? 1 : -1;

    for (int i = std::max (activeColumn, 0);; i += direction)
    {
        setColumn (i, dragValue);

        if (i == target)
            break;
    }

    activeColumn = target;
}

void ImgMixer::mouseUp (const juce::MouseEvent&)
{
    // The release ends what the press began, whatever the modifiers say now.
    pressTaken = false;
    activeColumn = -1;
    endGesture();
}
