// The frame is read from the X server through JUCE's own connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "gui/DesktopWindowFrame.h"

namespace
{
/** The window's outermost ancestor below the root (the window manager's frame, or the window
    itself when nothing reparented it); 0 when the server cannot tell. */
::Window outermostWindow (::Display* display, ::Window window, ::Window& root)
{
    auto* x11 = juce::X11Symbols::getInstance();

    // A frame is a few windows deep at most; the bound only guards against a broken tree.
    for (int depth = 0; depth < 16; ++depth)
    {
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (x11->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            x11->xFree (children);

        if (parent == 0 || parent == root)
            return window;

        window = parent;
    }

    return 0;
}
} // namespace

DesktopWindowFrame::Frame DesktopWindowFrame::measure (const juce::Component& window)
{
    auto* peer = window.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (peer == nullptr || display == nullptr)
        return {};

    auto* x11 = juce::X11Symbols::getInstance();
    const auto client = (::Window) reinterpret_cast<uintptr_t> (peer->getNativeHandle());
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    ::Window root = 0;
    const auto outer = outermostWindow (display, client, root);

    if (outer == 0 || outer == client)
        return {};

    ::Window ignoredRoot = 0, ignoredChild = 0;
    int frameX = 0, frameY = 0, clientX = 0, clientY = 0, insideX = 0, insideY = 0;
    unsigned int frameWidth = 0, frameHeight = 0, frameBorder = 0, clientWidth = 0, clientHeight = 0, ignored = 0;

    if (x11->xGetGeometry (display, outer, &ignoredRoot, &frameX, &frameY, &frameWidth, &frameHeight, &frameBorder, &ignored) == 0
        || x11->xGetGeometry (display, client, &ignoredRoot, &clientX, &clientY, &clientWidth, &clientHeight, &ignored, &ignored) == 0
        || x11->xTranslateCoordinates (display, client, root, 0, 0, &clientX, &clientY, &ignoredChild) == 0
        || x11->xTranslateCoordinates (display, client, outer, 0, 0, &insideX, &insideY, &ignoredChild) == 0)
        return {};

    // The frame's position is its border's outer corner; its size leaves the border out.
    const juce::Rectangle<int> frameArea (frameX, frameY, (int) (frameWidth + 2 * frameBorder), (int) (frameHeight + 2 * frameBorder));
    const juce::Rectangle<int> clientArea (clientX, clientY, (int) clientWidth, (int) clientHeight);

    if (! frameArea.contains (clientArea) || insideX < 0 || insideY < 0)
        return {};

    const juce::BorderSize<int> border (clientArea.getY() - frameArea.getY(), clientArea.getX() - frameArea.getX(),
                                        frameArea.getBottom() - clientArea.getBottom(), frameArea.getRight() - clientArea.getRight());
    const auto scale = peer->getPlatformScaleFactor() > 0.0 ? peer->getPlatformScaleFactor() : 1.0;

    return { border.multipliedBy (1.0 / scale), (juce::Point<double> (insideX, insideY) / scale).roundToInt(),
             juce::Desktop::getInstance().getDisplays().physicalToLogical (clientArea) };
}

juce::BorderSize<int> DesktopWindowFrame::knownToJuce (const juce::Component& window)
{
    if (const auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;

    return {};
}

juce::Point<int> DesktopWindowFrame::requestFor (juce::Point<int> target, const Frame& frame,
                                                 const juce::BorderSize<int>& known) noexcept
{
    // JUCE takes its known frame off the position it asks for; the window manager then puts
    // the window at the frame's offset from there.
    return { target.x + known.getLeft() - frame.offset.x, target.y + known.getTop() - frame.offset.y };
}

juce::Point<int> DesktopWindowFrame::keptInside (juce::Rectangle<int> window, const juce::BorderSize<int>& frame,
                                                 juce::Rectangle<int> area) noexcept
{
    const auto outer = frame.addedTo (window);

    if (outer.getBottom() <= area.getBottom())
        return window.getPosition();

    const auto outerTop = juce::jmax (area.getY(), area.getBottom() - outer.getHeight());
    return { window.getX(), outerTop + frame.getTop() };
}

void DesktopWindowFrame::keepDrawingImage (juce::Component& component)
{
    auto* window = dynamic_cast<juce::TopLevelWindow*> (component.getTopLevelComponent());

    if (window == nullptr || ! window->isOnDesktop() || ! window->isVisible())
        return;

    if (auto* peer = window->getPeer())
        peer->repaint ({ 1, 1 });
}

void DesktopWindowFrame::Resizer::resizeKeepingPlace (juce::TopLevelWindow& window, const std::function<void()>& resize)
{
    if (! window.isOnDesktop())
    {
        resize();
        return;
    }

    const auto frame = measure (window);
    const auto known = knownToJuce (window);

    // JUCE's window lets go of its drawing image after three seconds without painting, and when
    // it paints again it sends the window's bounds to the display once more, as it holds them
    // then. In the middle of a resize and a move those can be the ones of a step in between,
    // which a window manager takes as a new move or size. One pixel painted now, while the
    // bounds are the window's own, keeps the image for the paints that follow.
    if (auto* peer = window.getPeer())
    {
        peer->repaint ({ 1, 1 });
        peer->performAnyPendingRepaintsNow();
    }

    // JUCE asks for the position it holds with the resize, which the window manager takes as
    // the point of its frame's offset: the move after it counts the frame. Resizing first means
    // no answer to a move can bring back the old size.
    resize();

    const auto bounds = frame.window.isEmpty() ? window.getBounds()
                                               : window.getBounds().withPosition (frame.window.getPosition());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds);
    const auto target = display != nullptr ? keptInside (bounds, frame.border, display->userArea) : bounds.getPosition();

    if (const auto request = requestFor (target, frame, known); request != window.getPosition())
        window.setTopLeftPosition (request);

    // Without a frame the display applies the requests as they come.
    if (frame.window.isEmpty())
        return;

    resized = &window;
    expected = bounds.withPosition (target);
    looksLeft = 60;
    startTimer (50);
}

void DesktopWindowFrame::Resizer::timerCallback()
{
    if (resized == nullptr)
    {
        stopTimer();
        return;
    }

    // The display's place may differ from the one asked for by a rounding of the scale.
    const auto place = measure (*resized).window;
    const auto arrived = ! place.isEmpty() && (place.getPosition() - expected.getPosition()).getDistanceFromOrigin() <= 1.0f
                         && std::abs (place.getWidth() - expected.getWidth()) <= 1
                         && std::abs (place.getHeight() - expected.getHeight()) <= 1;

    if (arrived || --looksLeft <= 0)
    {
        stopTimer();
        resized->repaint();
    }
}
