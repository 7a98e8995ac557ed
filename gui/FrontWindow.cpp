/*
 * Implements the pop-up layer in four steps: the static show functions find the FrontWindow among
 * the source's ancestors, placeComponent computes a position clamped to the window, and addEntry
 * pushes an Entry onto the stack and makes the component a child of the window. The Hider listens
 * to the window and to each shown component. It turns hiding, re-parenting and deletion into
 * closeTransient, hideComponent, closeAll or forgetDyingComponent, and watches presses anywhere in
 * the window while transient entries are open. Each close path removes the entry before closeEntry
 * runs, and updateCover runs again whenever a modal entry comes or goes.
 */
#include "gui/FrontWindow.h"

#include <cmath>

//==============================================================================
FrontWindow::Cover::Cover()
{
    // Because the Hider listens to all of the window's nested children, a press on the cover also
    // reaches Hider::mouseDown, so it closes open transient entries.
    setInterceptsMouseClicks (true, false);
}

void FrontWindow::Cover::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (colour));
}

void FrontWindow::Cover::parentSizeChanged()
{
    // Keeps the cover filling the window when the window is resized; updateCover sets its bounds
    // only when modal entries change.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

//==============================================================================
FrontWindow::Hider::Hider (FrontWindow& ownerToUse)
    : owner (ownerToUse),
      pressListening ([this] { startListeningForPresses(); })
{
}

void FrontWindow::Hider::listenForPressesSoon()
{
    pressListening.triggerUpdate();
}

void FrontWindow::Hider::startListeningForPresses()
{
    // The flag keeps the listener from being added twice, so one removeMouseListener always undoes
    // it.
    if (! listeningForPresses)
    {
        owner.window.addMouseListener (this, true);
        listeningForPresses = true;
    }
}

void FrontWindow::Hider::stopListeningForPresses()
{
    // Cancelling first keeps a pending start from listenForPressesSoon from adding the listener
    // again after this stop.
    pressListening.cancelPendingUpdate();

    if (listeningForPresses)
    {
        owner.window.removeMouseListener (this);
        listeningForPresses = false;
    }
}

void FrontWindow::Hider::mouseDown (const juce::MouseEvent& event)
{
    auto* pressed = event.originalComponent;

    // Walks the transient entries from the top down, stopping at the first persistent one; a press
    // inside any of them, at any depth, leaves them all open.
    for (auto it = owner.entries.rbegin(); it != owner.entries.rend() && it->mode == transientMode; ++it)
        if (auto* shown = it->component.getComponent())
            if (shown == pressed || shown->isParentOf (pressed))
                return;

    // The press landed outside every transient entry: they all close, and each callback is told
    // which component was pressed.
    owner.closeTransient (pressed);
}

void FrontWindow::Hider::componentVisibilityChanged (juce::Component& component)
{
    // closeEntry removes this listener before hiding a component, so only hiding done elsewhere
    // arrives here.
    if (component.isVisible())
        return;

    if (&component == &owner.window)
        owner.closeTransient();
    else
        owner.hideComponent (&component);
}

void FrontWindow::Hider::componentParentHierarchyChanged (juce::Component& component)
{
    // Re-parenting a shown component, as closeEntry's removeChildComponent does, is ignored; only
    // the window's own move closes the transient entries.
    if (&component == &owner.window)
        owner.closeTransient();
}

void FrontWindow::Hider::componentBeingDeleted (juce::Component& component)
{
    // When the window dies, every entry is closed and reported; when a shown component dies, it is
    // dropped without a callback.
    if (&component == &owner.window)
        owner.closeAll();
    else
        owner.forgetDyingComponent (component);
}

//==============================================================================
FrontWindow::FrontWindow (juce::Component& windowToUse)
    : window (windowToUse), hider (*this)
{
    window.addComponentListener (&hider);
}

FrontWindow::~FrontWindow()
{
    // Detaches from the window and from each still-living component so nothing calls the Hider
    // after it is destroyed.
    window.removeComponentListener (&hider);
    hider.stopListeningForPresses();

    for (auto& entry : entries)
        if (auto* component = entry.component.getComponent())
            component->removeComponentListener (&hider);

    entries.clear();
}

FrontWindow* FrontWindow::findFrontWindow (juce::Component* component)
{
    // Starts at the component itself; a null component gives null.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* frontWindow = dynamic_cast<FrontWindow*> (c))
            return frontWindow;

    return nullptr;
}

void FrontWindow::showCentred (juce::Component* source, juce::Component* component)
{
    constexpr auto centred = juce::Justification::centred;
    showComponent (source, component, nullptr, centred, centred, {}, modalMode);
}

void FrontWindow::showAt (juce::Component* source, juce::Component* component, juce::Component* anchor,
                          int componentJustification, int anchorJustification, juce::Point<int> offset)
{
    showComponent (source, component, anchor, componentJustification, anchorJustification, offset, transientMode);
}

void FrontWindow::showComponent (juce::Component* source, juce::Component* component, juce::Component* anchor,
                                 int componentJustification, int anchorJustification, juce::Point<int> offset,
                                 int mode)
{
    auto* frontWindow = findFrontWindow (source);

    // Nothing is shown when there is no component or no layer above source.
    if (component == nullptr || frontWindow == nullptr)
        return;

    // The component is placed before it becomes visible in addEntry; a source that does not
    // implement Callback gets no report.
    component->setTopLeftPosition (frontWindow->placeComponent (*component, anchor, componentJustification,
                                                                anchorJustification, offset));
    frontWindow->addEntry (component, mode, dynamic_cast<Callback*> (source));
}

juce::Point<int> FrontWindow::placeComponent (const juce::Component& component, const juce::Component* anchor,
                                              int componentJustification, int anchorJustification,
                                              juce::Point<int> offset) const
{
    // The anchor's area in window coordinates; a null anchor, or the window itself, uses the whole
    // window.
    const auto a = anchor == nullptr || anchor == &window ? window.getLocalBounds()
                                                          : window.getLocalArea (anchor, anchor->getLocalBounds());

    // The component's own transform sets the size it is drawn at.
    const auto t = component.getTransform();
    // For a uniform scale of 2 the determinant is 4 and s is 2; a determinant of 0 falls back to 1
    // so the final division never divides by zero.
    const auto s = std::sqrt (std::abs (t.getDeterminant()));
    const auto scale = s > 0.0f ? s : 1.0f;
    const auto tw = juce::roundToInt ((float) component.getWidth() * scale);
    const auto th = juce::roundToInt ((float) component.getHeight() * scale);

    // anchorFlags pick the start, centre or end of the anchor, and ownFlags pick which point of
    // the component goes there. For example, with an anchor at x 100 and width 200, both
    // right-justified, and a component 50 wide, p is 100 + 200 - 50 = 250, so the right edges
    // meet.
    const auto place = [] (int start, int length, int size, int ownFlags, int anchorFlags, int centreFlag, int endFlag)
    {
        auto p = start;

        if ((anchorFlags & centreFlag) != 0)    p += length / 2;
        else if ((anchorFlags & endFlag) != 0)  p += length;

        if ((ownFlags & centreFlag) != 0)       p -= size / 2;
        else if ((ownFlags & endFlag) != 0)     p -= size;

        return p;
    };

    auto x = place (a.getX(), a.getWidth(), tw, componentJustification, anchorJustification,
                    juce::Justification::horizontallyCentred, juce::Justification::right) + offset.x;
    auto y = place (a.getY(), a.getHeight(), th, componentJustification, anchorJustification,
                    juce::Justification::verticallyCentred, juce::Justification::bottom) + offset.y;

    // Keeps the drawn component inside the window; one wider than the window is pinned at 0.
    x = x < 0 ? 0 : juce::jmin (x, juce::jmax (0, window.getWidth() - tw));
    y = y < 0 ? 0 : juce::jmin (y, juce::jmax (0, window.getHeight() - th));

    // The top-left is set before the transform is applied, so for a transform that only scales, x
    // 200 at scale 2 becomes 100; the cast truncates.
    return { (int) ((float) x / scale), (int) ((float) y / scale) };
}

//==============================================================================
void FrontWindow::addEntry (juce::Component* component, int mode, Callback* callback)
{
    // Showing an entry again under the same mode does nothing, and returns before closeTransient,
    // so an open transient pop-up shown again does not close itself.
    for (const auto& entry : entries)
        if (entry.component == component && entry.mode == mode)
            return;

    // Each new transient entry first closes the transient entries already open.
    if (mode == transientMode)
        closeTransient();

    if (component == nullptr)
        return;

    entries.push_back ({ component, mode, callback });

    // The entry is pushed first so anyModalEntry counts it; the cover then lies below the
    // component, which is brought to front next.
    if (isModal (mode))
        updateCover();

    // closeEntry hides components, so a component shown again must be made visible here.
    component->setVisible (true);
    window.addAndMakeVisible (component);
    component->toFront (false);
    component->sendLookAndFeelChange();
    component->addComponentListener (&hider);

    if (mode == transientMode)
        hider.listenForPressesSoon();
}

bool FrontWindow::hideComponent (juce::Component* component)
{
    // The lookup runs again after closeTransient, since callbacks can change the list; if the
    // component was itself transient it is already closed, and the result is still true.
    if (findEntry (component) == nullptr)
        return false;

    closeTransient();

    const auto it = std::find_if (entries.begin(), entries.end(),
                                  [component] (const Entry& e) { return e.component == component; });

    if (it != entries.end())
    {
        const auto entry = *it;
        entries.erase (it);
        closeEntry (entry, nullptr);
    }

    return true;
}

void FrontWindow::closeTransient (juce::Component* clicked)
{
    // Stops at the first persistent entry; entries below it stay open.
    while (! entries.empty() && entries.back().mode == transientMode)
    {
        const auto entry = entries.back();
        entries.pop_back();
        hider.stopListeningForPresses();
        closeEntry (entry, clicked);
    }
}

void FrontWindow::closeAll()
{
    while (! entries.empty())
    {
        const auto entry = entries.back();
        entries.pop_back();
        closeEntry (entry, nullptr);
    }

    hider.stopListeningForPresses();
}

const FrontWindow::Entry* FrontWindow::findEntry (const juce::Component* component) const
{
    if (component == nullptr)
        return nullptr;

    for (const auto& entry : entries)
        if (entry.component == component)
            return &entry;

    return nullptr;
}

// The entry is off the list before this runs, so a callback that shows or hides other
// components finds the list as it is.
void FrontWindow::closeEntry (Entry entry, juce::Component* clicked)
{
    // Runs even when the component is already gone, so the cover leaves with the last modal entry.
    if (isModal (entry.mode))
        updateCover();

    auto* component = entry.component.getComponent();

    if (component == nullptr)
        return;

    // The listener goes first so the setVisible(false) below does not come back through
    // componentVisibilityChanged.
    component->removeComponentListener (&hider);
    component->setVisible (false);
    window.removeChildComponent (component);

    if (entry.callback != nullptr)
        entry.callback->frontWindowClosed (component, clicked);
}

// A component deleted while shown closes without a callback: its owner is deleting it already,
// and being told to delete it again would free it twice.
void FrontWindow::forgetDyingComponent (juce::Component& component)
{
    if (findEntry (&component) == nullptr)
        return;

    // The transient entries above it close as usual; the dying one is only dropped.
    while (! entries.empty() && entries.back().component != &component && entries.back().mode == transientMode)
    {
        const auto entry = entries.back();
        entries.pop_back();
        closeEntry (entry, nullptr);
    }

    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->component == &component)
        {
            // The mode is read before erase invalidates the iterator.
            const auto mode = it->mode;
            component.removeComponentListener (&hider);
            entries.erase (it);

            if (isModal (mode))
                updateCover();

            // Press watching stops only once no transient entry is left, for example when the
            // dying component was the only one.
            if (std::none_of (entries.begin(), entries.end(), [] (const Entry& e) { return e.mode == transientMode; }))
                hider.stopListeningForPresses();

            return;
        }
    }
}

bool FrontWindow::anyModalEntry() const
{
    return std::any_of (entries.begin(), entries.end(), [] (const Entry& e) { return isModal (e.mode); });
}

// The cover stays while any modal entry is left: removing it when one of two stacked dialogs
// closes would free the content under the other.
void FrontWindow::updateCover()
{
    if (! anyModalEntry())
    {
        window.removeChildComponent (&cover);
        return;
    }

    // The cover is added and brought to front only once; later modal components go above it
    // through addEntry's toFront, so one cover lies under all stacked modal entries.
    if (cover.getParentComponent() != &window)
    {
        window.addAndMakeVisible (cover);
        cover.toFront (false);
    }

    cover.setBounds (window.getLocalBounds());
}
