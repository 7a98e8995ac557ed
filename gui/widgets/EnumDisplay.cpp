/*
 * A widget for an enumerated parameter, built from a skin element. It shows either one image-strip
 * frame per value or the value's formatted text. The value changes through a grid picker popup, a
 * click that cycles to the next value, an invisible vertical-drag slider, or the mouse wheel. User
 * choices go through setIndex, which writes the parameter and makes sure listeners hear of it.
 * Parameter changes come back through updateFromParameter, which sets the strip frame. Pickers
 * live in popups and are retired instead of deleted when closed. FrontSlider takes an
 * IntParameter's range and writes whole values while dragging, with each drag bracketed as one
 * edit.
 */
#include "gui/widgets/EnumDisplay.h"

#include "framework/parameters/IntParameter.h"
#include "gui/GuiDrawing.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/Picker.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A list: three bullets with their lines.
    constexpr const char* listIconSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 448 512">)"
        R"(<circle cx="48" cy="112" r="40"/><circle cx="48" cy="256" r="40"/><circle cx="48" cy="400" r="40"/>)"
        R"(<rect x="128" y="88" width="304" height="48" rx="16"/><rect x="128" y="232" width="304" height="48" rx="16"/>)"
        R"(<rect x="128" y="376" width="304" height="48" rx="16"/></svg>)";

    // Matching is exact, and any other name, including a misspelt one, falls back to comboBox.
    EnumDisplay::Mode modeFromName (const juce::String& name)
    {
        if (name == "CyclicButton")
            return EnumDisplay::Mode::cyclicButton;

        if (name == "VerticalSlider")
            return EnumDisplay::Mode::verticalSlider;

        return EnumDisplay::Mode::comboBox;
    }
}

EnumDisplay::EnumDisplay (const juce::String& name)
    : juce::Component (name)
{
    // With the background and shadow transparent, paint draws only white text until the skin sets
    // its colours.
    setColour (displayBackgroundColourId, juce::Colours::transparentBlack);
    setColour (displayTextColourId, juce::Colours::white);
    setColour (displayShadowColourId, juce::Colours::transparentBlack);
}

EnumDisplay::EnumDisplay (const juce::ValueTree& description, Skin& skin)
    : EnumDisplay (description.getProperty ("name").toString())
{
    const auto attribute = [&description] (const char* name) { return description.getProperty (name); };

    // Only the position comes from the element; the size comes from the strip, the item texts or
    // the placeholder below.
    setTopLeftPosition ((int) attribute ("x"), (int) attribute ("y"));
    loadStrip (description, skin);

    if (description.hasProperty ("mode"))
        mode = modeFromName (attribute ("mode").toString());

    // This must come before the sizing and picker-strip steps below, which read enumParameter, the
    // pointer parameterAdded sets.
    bindFromDescription (description, skin.getParameterManager());
    createContainer (description, *this);

    shadowText = attribute ("shadow").toString();

    if (description.hasProperty ("justification"))
        justification = parseJustification (attribute ("justification").toString());

    if (const auto fontElement = description.getChildWithName ("font"); fontElement.isValid())
        font = TextDisplay::readFont (fontElement, skin);

    TextDisplay::readColours (*this, description);

    if (! getStrip().hasImage() && enumParameter != nullptr)
    {
        // The shadow text counts towards the width too. Example: a shadow of width 40 and items of
        // widths 20, 22 and 26 give a width of 40.
        float width = shadowText.isNotEmpty() ? std::ceil (font.getStringWidthFloat (shadowText)) : 0.0f;

        for (const auto& item : enumParameter->getItems())
            width = std::max (width, std::ceil (font.getStringWidthFloat (item)));

        // A size past the skin's bound stays past it, for the skin to refuse, instead of wrapping.
        const auto bounded = [] (float length) { return (int) std::min (length, (float) Skin::maxLength + 1.0f); };
        // The default 15-point font gives a height of ceil(15) = 15. Each side is capped at
        // Skin::maxLength + 1.
        setSize (bounded (width), bounded (std::ceil (font.getHeight())));
    }

    // This happens when there is no strip and no bound parameter, or no items and no shadow text.
    if (getWidth() < 1 || getHeight() < 1)
    {
        const auto svg = juce::String (listIconSvg);
        setIcon (this, createDrawableFromSvg (svg.toRawUTF8(), svg.getNumBytesAsUTF8()), placeholderSize, placeholderSize);
        // Forces both sides to 60 even when one was already non-zero, and still sizes the widget
        // if the SVG gives no icon and setIcon therefore returned early.
        setSize (placeholderSize, placeholderSize);
    }

    if (mode == Mode::comboBox)
    {
        // A missing "tilesInRow" reads as 0, and a missing "hideValues" leaves the values shown.
        showValues = ! parseFlag (attribute ("hideValues"));
        tilesInRow = (int) attribute ("tilesInRow");

        if (description.hasProperty ("pickerImg"))
        {
            const auto name = attribute ("pickerImg").toString();
            // A named picker image takes precedence over a generated one; its frame count comes
            // from the image name.
            pickerStrip.setImage (skin.getImage (name), ImageStrip::frameCountFromName (name));
        }
        else if (! getStrip().hasImage() && enumParameter != nullptr && enumParameter->getItems().size() > 0)
        {
            // Generated only when the display draws text and there is at least one item to make a
            // tile from.
            generatePickerStrip (skin);
        }
    }

    if (mode == Mode::verticalSlider)
    {
        frontSlider = std::make_unique<FrontSlider> (*this);
        // The slider is bound to the same parameter as the display, so FrontSlider::parameterAdded
        // takes that parameter's range.
        frontSlider->addParameter (getParameter());
        addAndMakeVisible (*frontSlider);
    }
}

// The order matters: the picker is closed while everything is alive, then the slider and the icon
// children are removed, and the container goes last, as ContainedComponent requires.
EnumDisplay::~EnumDisplay()
{
    // Closed while the whole display is alive, so the layer's report finds it intact.
    closePicker();
    frontSlider.reset();
    deleteIcon();
    deleteContainer();
}

void EnumDisplay::generatePickerStrip (Skin& skin)
{
    // One tile per item: its text on the background made opaque, a margin of the font's height.
    // The display's size is not checked against the skin's bounds until it is built, so the
    // strip is made only once its pixels fit in what the skin's images may take.
    const auto& items = enumParameter->getItems();
    // Example: a font height of 15 and a display of 40 x 15 give 55 x 15 tiles. Three items make a
    // 55 x 45 image, asking the skin for 55 * 15 * 3 = 2475 pixels. The int64 cast keeps that
    // product from overflowing.
    const auto tileWidth = (int) font.getHeight() + getWidth();
    const auto tileHeight = getHeight();

    if (! skin.takeImagePixels ((juce::int64) tileWidth * tileHeight * items.size(), getName()))
        return;

    juce::Image image (juce::Image::ARGB, tileWidth, items.size() * tileHeight, false, juce::NativeImageType());

    juce::Graphics g (image);
    // The alpha is forced to 255 so that the tiles are opaque even when the display's own
    // background is transparent.
    g.fillAll (findColour (displayBackgroundColourId).withAlpha ((juce::uint8) 255));
    g.setColour (findColour (displayTextColourId));
    g.setFont (font);

    for (int i = 0; i < items.size(); ++i)
        drawTextLine (g, items[i], juce::Rectangle<int> (0, i * tileHeight, tileWidth, tileHeight).toFloat(), justification, false);

    // One frame per item, so picker tile i stands for item index i.
    pickerStrip.setImage (image, items.size());
}

void EnumDisplay::fitToStrip()
{
    // Without a strip, the text-based size is kept and the call only repaints.
    if (getStrip().hasImage())
        setSize (getStrip().getFrameWidth(), getStrip().getFrameHeight());

    repaint();
}

bool EnumDisplay::setFrame (int newFrame)
{
    if (enumParameter != nullptr)
    {
        // With a parameter bound, the frame is not set directly. The value is written, and the
        // frame follows through updateFromParameter.
        enumParameter->setIntValue (newFrame, true);
        return true;
    }

    return ImageStripComponent::setFrame (newFrame);
}

int EnumDisplay::getFrame() const
{
    // While bound, the frame and the frame count report the parameter's value and item count
    // rather than the strip's.
    return enumParameter != nullptr ? enumParameter->getIntValue() : ImageStripComponent::getFrame();
}

int EnumDisplay::getNumFrames() const
{
    return enumParameter != nullptr ? enumParameter->getItems().size() : ImageStripComponent::getNumFrames();
}

bool EnumDisplay::acceptsParameter (Parameter* parameter)
{
    // Only enumerated parameters can bind; any other kind is refused.
    return dynamic_cast<EnumParameter*> (parameter) != nullptr;
}

void EnumDisplay::parameterAdded (Parameter* parameter)
{
    enumParameter = dynamic_cast<EnumParameter*> (parameter);
}

void EnumDisplay::updateFromParameter (Parameter* parameter)
{
    // A negative value shows frame 0.
    if (parameter != nullptr)
        ImageStripComponent::setFrame (std::max (0, parameter->getIntValue()));

    repaint();
}

void EnumDisplay::setIndex (int index, bool shouldClosePicker)
{
    if (shouldClosePicker)
        closePicker();

    // Listeners hear of every choice, also of one that keeps the value.
    if (! writeIntValue (index))
        notifyListeners();
}

void EnumDisplay::openPicker()
{
    // Only one picker is open at a time; opening again replaces the current one.
    closePicker();

    // Uses the named or generated picker strip if there is one, otherwise the display's own strip.
    auto created = std::make_unique<Picker> (*this, pickerStrip.hasImage() ? pickerStrip : getStrip(),
                                             tileBorder, tilesInRow, showValues);
    picker = created.get();
    // popups owns the picker, and picker is only a pointer to the current one.
    popups.add (std::move (created));

    // With no front window above the display, the picker is created and owned but not shown.
    if (FrontWindow::findFrontWindow (this) != nullptr)
        FrontWindow::showComponent (this, picker, this, juce::Justification::centred, juce::Justification::centred,
                                    {}, FrontWindow::transientMode);
}

void EnumDisplay::closePicker()
{
    if (picker == nullptr)
        return;

    // picker is cleared before hiding, so the frontWindowClosed call that hiding triggers returns
    // without entering closePicker again.
    auto* closing = std::exchange (picker, nullptr);

    // Hiding reports back through frontWindowClosed, which finds no current picker then.
    if (auto* front = FrontWindow::findFrontWindow (this))
        front->hideComponent (closing);

    // Handed to popups for later deletion rather than deleted while it may still be on the call
    // stack.
    popups.retire (closing);
}

void EnumDisplay::frontWindowClosed (juce::Component* closed, juce::Component*)
{
    // Only the current picker counts; a null or different closed component is ignored.
    if (closed != nullptr && closed == picker)
        closePicker();
}

void EnumDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Only a left press without right button or shift acts here.
    if (! e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || e.mods.isShiftDown())
        return;

    if (mode == Mode::cyclicButton)
    {
        if (enumParameter != nullptr && enumParameter->getItems().size() > 0)
            setIndex ((enumParameter->getIntValue() + 1) % enumParameter->getItems().size(), false);

        return;
    }

    openPicker();
}

void EnumDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel is ignored while a button is held, while a picker is open, when no parameter is
    // bound, or for a purely horizontal scroll.
    if (e.mods.isAnyMouseButtonDown() || picker != nullptr || enumParameter == nullptr || wheel.deltaY == 0.0f)
        return;

    // Towards the user moves down the list, to the next value.
    setIndex (enumParameter->getIntValue() + (wheel.deltaY <= 0.0f ? 1 : -1), false);
}

void EnumDisplay::paint (juce::Graphics& g)
{
    // An image strip takes precedence over the text drawing.
    if (getStrip().hasImage())
    {
        drawFrame (g);
        return;
    }

    const auto background = findColour (displayBackgroundColourId);

    if (background.getAlpha() != 0)
        g.fillAll (background);

    g.setFont (font);
    const auto shadow = findColour (displayShadowColourId);

    // The fixed "shadow" string is drawn first, beneath the value, and only when the shadow colour
    // is not fully transparent.
    if (shadow.getAlpha() != 0)
    {
        g.setColour (shadow);
        drawTextLine (g, shadowText, getLocalBounds().toFloat(), justification, false);
    }

    // When unbound, only the background and the shadow text are drawn.
    if (enumParameter == nullptr)
        return;

    g.setColour (findColour (displayTextColourId));
    drawTextLine (g, enumParameter->getFormattedText(), getLocalBounds().toFloat(), justification, true);
}

//==============================================================================
EnumDisplay::FrontSlider::FrontSlider (EnumDisplay& owner)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      display (owner)
{
    // With no text box, no focus and an empty paint, the slider is invisible and only turns drags
    // into values.
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setWantsKeyboardFocus (false);
}

EnumDisplay::FrontSlider::~FrontSlider() = default;

void EnumDisplay::FrontSlider::mouseDown (const juce::MouseEvent& e)
{
    // Right-button and shift presses are not passed on, and the flag makes the following drag and
    // release ignore them too.
    pressTaken = ! (e.mods.isRightButtonDown() || e.mods.isShiftDown());

    if (pressTaken)
        juce::Slider::mouseDown (e);
}

void EnumDisplay::FrontSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Drags are also ignored while the slider or its parent display is disabled.
    if (! pressTaken || e.mods.isRightButtonDown() || e.mods.isShiftDown() || ! isEnabled())
        return;

    if (getParentComponent() == nullptr || getParentComponent()->isEnabled())
        juce::Slider::mouseDrag (e);
}

void EnumDisplay::FrontSlider::mouseUp (const juce::MouseEvent& e)
{
    // A release ends what its press began, whatever modifiers it carries.
    if (std::exchange (pressTaken, false))
        juce::Slider::mouseUp (e);
}

void EnumDisplay::FrontSlider::parentHierarchyChanged()
{
    // The slider fills the display, both when it is attached and whenever the display is resized.
    if (getParentComponent() != nullptr)
        parentSizeChanged();
}

void EnumDisplay::FrontSlider::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void EnumDisplay::FrontSlider::startedDragging()
{
    // beginEdit and endEdit bracket a drag, so the host records it as one gesture.
    beginEdit();
}

void EnumDisplay::FrontSlider::stoppedDragging()
{
    endEdit();
}

void EnumDisplay::FrontSlider::valueChanged()
{
    // This skips echoes of the parameter's own updates, so a value coming from the parameter is
    // not written back to it.
    if (! isBound() || isUpdatingFromParameter())
        return;

    // The range has a step of 1, so the cast only drops rounding noise. The display's listeners
    // are told of every drag step.
    writeIntValue ((int) getValue());
    display.notifyListeners();
}

void EnumDisplay::FrontSlider::parameterAdded (Parameter* parameter)
{
    // Any other parameter kind leaves the slider's range unchanged.
    if (auto* intParameter = dynamic_cast<IntParameter*> (parameter))
        setRange (intParameter->getMinimum(), intParameter->getMaximum(), 1.0);
}

void EnumDisplay::FrontSlider::updateFromParameter (Parameter* parameter)
{
    // dontSendNotification keeps valueChanged from firing, so a parameter update never loops back
    // as a write.
    if (parameter != nullptr)
        setValue (parameter->getIntValue(), juce::dontSendNotification);
}
