/*
 * Draws and edits a room plan inside a scrolling view. Room is the content of a viewport that Room
 * owns, and the viewport is shown by the visualizer. Room's pixel size is the room size in units
 * times a hundredth of the view size times the zoom. Each Object keeps its parameter values in
 * units and its position in pixels: parameter changes run through updatePosition and setPosition
 * to a repaint. Dragging moves only the pixel position; the release converts it back to units and
 * writes the parameters, which report back through updateFromParameter. The wheel steps through
 * zoomLevels, keeps the room point under the mouse in place and notifies the visualizer's
 * listeners. The visualizer's resize sets the view size.
 */
#include "gui/widgets/RoomVisualizer.h"

#include "framework/parameters/ParameterManager.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/Skin.h"

#include <cmath>

namespace
{
    constexpr float degreesToRadians = 0.017453294f;

    const juce::String& timesSign()
    {
        static const juce::String sign (juce::CharPointer_UTF8 ("\xc3\x97"));
        return sign;
    }

    const juce::String& degreeSign()
    {
        static const juce::String sign (juce::CharPointer_UTF8 ("\xc2\xb0"));
        return sign;
    }

    // A fraction of a span of pixels, 0 when the span is a single pixel or none.
    float fractionOf (float offset, int span)
    {
        // For a span of 100 pixels, an offset of 99 gives 1 and an offset of 0 gives 0.
        return span > 1 ? offset / (float) (span - 1) : 0.0f;
    }
}

RoomVisualizer::Room::Object::Object (Room& owner, const juce::String& objectName, bool speaker,
                                      int justification, juce::Colour objectColour)
    : room (owner), name (objectName), isSpeaker (speaker), labelJustification (justification), colour (objectColour)
{
}

void RoomVisualizer::Room::Object::updateFromParameter (Parameter* parameter)
{
    // Only the object's own three parameters change it; null and anything else are ignored.
    if (parameter == nullptr)
        return;

    if (parameter == xParam)
    {
        xValue = parameter->getValue();
        updatePosition();
    }
    else if (parameter == yParam)
    {
        yValue = parameter->getValue();
        updatePosition();
    }
    else if (parameter == angleParam)
    {
        // A speaker's angle is stored turned by 180 degrees, so its 0 points down. A parameter
        // value of 30 is stored as 210, and the label subtracts the 180 again.
        angle = parameter->getValue() + (isSpeaker ? 180.0f : 0.0f);
        room.repaint();
    }
}

void RoomVisualizer::Room::Object::updatePosition()
{
    // A room of no size has nowhere to put an object.
    const auto x = room.roomWidth > 0.0f ? xValue / room.roomWidth * (float) (room.getWidth() - 1) : 0.0f;
    // The y axis is flipped. With a room length of 5 and a height of 101 pixels, a y value of 1
    // lands at (1 - 0.2) * 100 = 80, and a y value of 0 lands on the bottom row.
    const auto y = room.roomLength > 0.0f ? (1.0f - yValue / room.roomLength) * (float) (room.getHeight() - 1) : 0.0f;
    setPosition (x, y);
}

void RoomVisualizer::Room::Object::setPosition (float x, float y)
{
    // With no pixels to place into, the object keeps its previous position.
    if (room.getWidth() < 1 || room.getHeight() < 1)
        return;

    // NaN becomes 0, and each axis is clamped to the last pixel. A repaint happens only when the
    // position actually changes.
    const auto clampInto = [] (float v, int size) { return std::isnan (v) ? 0.0f : juce::jlimit (0.0f, (float) (size - 1), v); };
    const juce::Point<float> clamped (clampInto (x, room.getWidth()), clampInto (y, room.getHeight()));

    if (clamped != position)
    {
        position = clamped;
        room.repaint();
    }
}

juce::String RoomVisualizer::Room::Object::getLabelText() const
{
    const auto shownAngle = isSpeaker ? angle - 180.0f : angle;
    return name + "\n" + juce::String (xValue, 2) + timesSign() + juce::String (yValue, 2) + "\n"
         + juce::String (juce::roundToInt (shownAngle)) + degreeSign();
}

void RoomVisualizer::Room::Object::paint (juce::Graphics& g) const
{
    g.setColour (colour);
    // The dot is 10 pixels wide and centred on the position. The ray is as long as the room's
    // diagonal, so from any point it reaches the room's edge.
    g.fillEllipse (position.x - 5.0f, position.y - 5.0f, 10.0f, 10.0f);

    const auto radians = angle * degreesToRadians;
    g.drawLine ({ position, position + juce::Point<float> (std::sin (radians) * room.diagonal, -std::cos (radians) * room.diagonal) }, 1.0f);

    const auto positionText = juce::String (xValue, 2) + timesSign() + juce::String (yValue, 2);
    const auto font = g.getCurrentFont();
    const auto w = (int) std::ceil (font.getStringWidthFloat (positionText));
    const auto h = (int) (3.0f * font.getHeight());
    const auto px = juce::roundToInt (position.x);
    const auto py = juce::roundToInt (position.y);
    // w is the width of the position line alone, and h is three line heights. A left-justified
    // label starts 10 pixels right of the dot; any other label ends 10 pixels left of it. A
    // microphone's label is raised by h so it sits above the dot, while a speaker's label starts
    // level with the bottom of the dot.
    const auto startX = (labelJustification & juce::Justification::left) != 0 ? px + 10 : px - w - 10;
    const auto baseline = isSpeaker ? py + 5 : py + 5 - h;

    g.drawMultiLineText (getLabelText(), startX, baseline, w, juce::Justification (labelJustification));
}

//==============================================================================
RoomVisualizer::Room::Room (RoomVisualizer& owner, Skin& skin, const juce::ValueTree& description)
    : visualizer (owner),
      mic1 (*this, "M1", false, juce::Justification::topRight, juce::Colour (0xff008000)),
      mic2 (*this, "M2", false, juce::Justification::topLeft, juce::Colour (0xff008000)),
      speaker1 (*this, "S1", true, juce::Justification::bottomRight, juce::Colour (0xffff0000)),
      speaker2 (*this, "S2", true, juce::Justification::bottomLeft, juce::Colour (0xffff0000))
{
    auto& manager = skin.getParameterManager();
    const auto find = [&] (const char* attribute) -> Parameter*
    {
        // A missing attribute gives a null parameter for that slot.
        return description.hasProperty (attribute) ? manager.getParameterByName (description.getProperty (attribute).toString())
                                                   : nullptr;
    };

    // Each row names the attributes for one object's x, y and angle parameters and for its colour.
    // The colour is read as a 32-bit hex value and overrides the colour given to the object's
    // constructor.
    const std::tuple<Object*, const char*, const char*, const char*, const char*> table[] = {
        { &mic1, "mic1XParam", "mic1YParam", "mic1AngleParam", "mic1Col" },
        { &mic2, "mic2XParam", "mic2YParam", "mic2AngleParam", "mic2Col" },
        { &speaker1, "spk1XParam", "spk1YParam", "spk1AngleParam", "spk1Col" },
        { &speaker2, "spk2XParam", "spk2YParam", "spk2AngleParam", "spk2Col" },
    };

    widthParam = find ("roomWidthParam");
    lengthParam = find ("roomLengthParam");

    for (const auto& [object, x, y, angle, colour] : table)
    {
        object->xParam = find (x);
        object->yParam = find (y);
        object->angleParam = find (angle);

        if (description.hasProperty (colour))
            object->colour = juce::Colour ((juce::uint32) description.getProperty (colour).toString().getHexValue32());

        for (auto* parameter : { object->xParam, object->yParam, object->angleParam })
            object->addParameter (parameter);
    }

    addParameter (widthParam);
    addParameter (lengthParam);

    // The viewport shows Room without owning it, because Room is its parent object. Dragging the
    // empty floor pans the view; mouseDown turns this off while an object is being dragged.
    viewport.setViewedComponent (this, false);
    viewport.setScrollBarsShown (true, true, false, false);
    viewport.setWantsKeyboardFocus (false);
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

RoomVisualizer::Room::~Room()
{
    // Room is held inside its own member viewport, so it is detached before that viewport is
    // destroyed.
    viewport.setViewedComponent (nullptr, false);
}

void RoomVisualizer::Room::updateFromParameter (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    if (parameter == widthParam)
        roomWidth = parameter->getValue();
    else if (parameter == lengthParam)
        roomLength = parameter->getValue();

    // Every parameter that reaches here, not only the two size parameters, leads to a relayout.
    layout();
}

void RoomVisualizer::Room::layout()
{
    // Deep zoom of a large room would make a component no drawing can fill.
    const auto side = [this] (float units)
    {
        // For a view size of 400, a room width of 5 and zoom 2, the side is 400 * 0.01 * 5 * 2 =
        // 40 pixels. A result past maxRoomPixels is capped at maxRoomPixels, and a non-finite
        // result becomes 0.
        const auto pixels = (double) viewSize * 0.01 * (double) units * (double) zoom;
        return std::isfinite (pixels) ? (int) std::lround (juce::jlimit (0.0, (double) maxRoomPixels, pixels)) : 0;
    };

    // A new size calls resized, which runs layout once more. The second setBounds asks for the
    // same size, so the recursion stops there.
    setBounds (0, 0, side (roomWidth), side (roomLength));

    for (auto* object : getObjects())
        object->updatePosition();

    repaint();
}

void RoomVisualizer::Room::resized()
{
    // The diagonal is the ray length that Object::paint uses.
    diagonal = std::sqrt ((float) (getWidth() * getWidth() + getHeight() * getHeight()));
    layout();
}

void RoomVisualizer::Room::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);

    for (auto* object : getObjects())
        object->paint (g);
}

RoomVisualizer::Room::Object* RoomVisualizer::Room::findObjectAt (juce::Point<int> point)
{
    const auto p = point.toFloat();

    // The hit area is a 10 by 10 square around each dot. Where dots overlap, the first in the
    // order mic1, mic2, speaker1, speaker2 wins.
    for (auto* object : getObjects())
        if (p.x >= object->position.x - 5.0f && p.x < object->position.x + 5.0f
            && p.y >= object->position.y - 5.0f && p.y < object->position.y + 5.0f)
            return object;

    return nullptr;
}

juce::MouseCursor RoomVisualizer::Room::getMouseCursor()
{
    if (! mouseInside)
        return juce::MouseCursor::NormalCursor;

    // Over an object the cursor shows that the object can be moved; over the floor it shows that
    // dragging pans the view.
    return hoveredObject != nullptr ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::DraggingHandCursor;
}

void RoomVisualizer::Room::mouseEnter (const juce::MouseEvent&)
{
    mouseInside = true;
    updateMouseCursor();
}

void RoomVisualizer::Room::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    updateMouseCursor();
}

void RoomVisualizer::Room::mouseMove (const juce::MouseEvent& e)
{
    // During a drag the hovered object stays fixed, so the same object keeps moving.
    if (dragging)
        return;

    hoveredObject = findObjectAt (e.getPosition());
    updateMouseCursor();
}

void RoomVisualizer::Room::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    dragStartMouse = e.getPosition();

    // A press on the floor leaves hoveredObject null, so mouseDrag moves nothing and the viewport
    // pans instead.
    if (hoveredObject != nullptr)
    {
        dragStartObject = hoveredObject->position;
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    }
}

void RoomVisualizer::Room::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging && hoveredObject != nullptr)
    {
        // The object follows the mouse's offset from where the press began, and setPosition clamps
        // the result into the room.
        const auto moved = dragStartObject + (e.getPosition() - dragStartMouse).toFloat();
        hoveredObject->setPosition (moved.x, moved.y);
    }
}

void RoomVisualizer::Room::mouseUp (const juce::MouseEvent&)
{
    dragging = false;

    // A room of one pixel (or none) maps every place to the same value: nothing to write.
    if (hoveredObject != nullptr && getWidth() > 1 && getHeight() > 1)
    {
        // Pixels are converted to units and rounded to hundredths. With a width of 101 pixels, x
        // at 50 and a room width of 4, the fraction is 0.5 and the value written is 2.00.
        const auto x = (float) juce::roundToInt (fractionOf (hoveredObject->position.x, getWidth()) * roomWidth * 100.0f) * 0.01f;
        const auto y = (float) juce::roundToInt ((1.0f - fractionOf (hoveredObject->position.y, getHeight())) * roomLength * 100.0f) * 0.01f;

        // The object is told the new values back through its parameters.
        if (auto* parameter = hoveredObject->xParam)
            parameter->setValue (x, true);

        if (auto* parameter = hoveredObject->yParam)
            parameter->setValue (y, true);
    }

    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

void RoomVisualizer::Room::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event with the same time as the previous one is skipped, so each event moves at most
    // one zoom step.
    if (e.eventTime == lastWheelEventTime)
        return;

    lastWheelEventTime = e.eventTime;
    auto newZoom = zoom;

    // Scrolling up takes the first level above the current zoom, for example 4 to 8. Scrolling
    // down takes the last level below it, for example 4 to 2. This relies on zoomLevels being
    // ascending. At either end no level qualifies, and setZoom returns at once.
    if (wheel.deltaY > 0.0f)
    {
        for (auto level : zoomLevels)
            if (level > zoom)
            {
                newZoom = level;
                break;
            }
    }
    else
    {
        for (auto level : zoomLevels)
            if (level < zoom)
                newZoom = level;
    }

    setZoom (newZoom, e.getPosition());
}

void RoomVisualizer::Room::setZoom (float newZoom, juce::Point<int> anchor)
{
    if (newZoom == zoom)
        return;

    // The fractions record which point of the room lies under the anchor. After relayout, the view
    // is placed so the same fraction sits at the same place in the viewport. With a width of 101,
    // an anchor x of 50 and a view x of 0, rx is 0.5; at twice the zoom the width is 201 and the
    // view x becomes 200 * 0.5 - 50 = 50.
    const auto rx = juce::jlimit (0.0f, 1.0f, fractionOf ((float) anchor.x, getWidth()));
    const auto ry = juce::jlimit (0.0f, 1.0f, fractionOf ((float) anchor.y, getHeight()));
    const auto view = viewport.getViewPosition();

    zoom = newZoom;
    layout();

    viewport.setViewPosition (juce::roundToInt ((float) (getWidth() - 1) * rx - (float) (anchor.x - view.x)),
                              juce::roundToInt ((float) (getHeight() - 1) * ry - (float) (anchor.y - view.y)));

    // Listeners are told only after the view has been moved.
    visualizer.listeners.call ([this] (RoomVisualizer::Listener& l) { l.zoomChanged (&visualizer); });
}

//==============================================================================
RoomVisualizer::RoomVisualizer (const juce::ValueTree& description, Skin& skin)
    : juce::Component (description.getProperty ("name").toString()),
      room (*this, skin, description)
{
    // Only the viewport is a child of the visualizer; the room sits inside the viewport.
    addAndMakeVisible (room.viewport);
    setTopLeftPosition ((int) description.getProperty ("x"), (int) description.getProperty ("y"));
    setSize ((int) description.getProperty ("w"), (int) description.getProperty ("h"));
}

RoomVisualizer::~RoomVisualizer() = default;

void RoomVisualizer::resized()
{
    room.viewport.setBounds (getLocalBounds());

    // The scroll bars keep their look-and-feel thickness: none is set here to take off.
    const auto size = std::max (getWidth(), getHeight());

    // The longer side sets the view size, so at zoom 1 one unit is a hundredth of that side.
    // Layout runs only when the view size changes.
    if (size != room.viewSize)
    {
        room.viewSize = size;
        room.layout();
    }
}
