#include "gui/widgets/PresetNameDisplay.h"

#include "framework/parameters/StringParameter.h"
#include "gui/ScaledGui.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/widgets/WidgetIcons.h"

namespace
{
    // Pairs an action bit with its menu text. The order of menuEntries is the order of the menu
    // items.
    struct MenuEntry
    {
        int action;
        const char* text;
    };

    constexpr MenuEntry menuEntries[] = {
        { PresetNameDisplay::saveAction, "Save" },
        { PresetNameDisplay::initAction, "Init" },
        { PresetNameDisplay::reloadAction, "Reload" },
    };

    // If none of these bits is set, the menu can have no items.
    constexpr int menuMask = PresetNameDisplay::saveAction | PresetNameDisplay::initAction
                           | PresetNameDisplay::reloadAction | PresetNameDisplay::setNameAction;

    // The arrows are built only when both of these bits are set.
    constexpr int arrowsMask = PresetNameDisplay::previousAction | PresetNameDisplay::nextAction;
}

//==============================================================================
PresetNameDisplay::ArrowButton::ArrowButton (const juce::Drawable& arrow, juce::Colour textColour, juce::Colour arrowColour)
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    // Clicking an arrow does not move keyboard focus to it.
    setWantsKeyboardFocus (false);
    // The two colours are stored on the button under the display's colour ids, so that paintButton
    // can read them back with findColour.
    setColour (TextDisplay::displayTextColourId, textColour);
    setColour (TextDisplay::displayBackgroundColourId, arrowColour);

    // The copy is recoloured, so the caller's drawable stays as it was. The same image serves the
    // normal, over and down states, so only the background fill shows the state.
    auto image = arrow.createCopy();
    image->replaceColour (juce::Colours::black, textColour);
    setImages (image.get(), image.get(), image.get());
}

void PresetNameDisplay::ArrowButton::mouseDown (const juce::MouseEvent& e)
{
    // When press.begin refuses the press, the button never sees it. No click follows, and only
    // onAltClick runs.
    if (press.begin (e))
        juce::DrawableButton::mouseDown (e);
    else if (onAltClick)
        onAltClick();
}

void PresetNameDisplay::ArrowButton::mouseDrag (const juce::MouseEvent& e)
{
    // Drags and releases reach the button only for a press it accepted, so it never sees a release
    // without its matching press.
    if (press.follows (e))
        juce::DrawableButton::mouseDrag (e);
}

void PresetNameDisplay::ArrowButton::mouseUp (const juce::MouseEvent& e)
{
    if (press.end())
        juce::DrawableButton::mouseUp (e);
}

void PresetNameDisplay::ArrowButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto arrow = findColour (TextDisplay::displayBackgroundColourId);
    const auto textColour = findColour (TextDisplay::displayTextColourId);

    // A held arrow blends half-way toward the text colour, and a hovered arrow blends 30% of the
    // way. The drawable is shown over this fill.
    if (isMouseOver && isButtonDown)
        g.fillAll (arrow.interpolatedWith (textColour, 0.5f));
    else if (isMouseOver)
        g.fillAll (arrow.interpolatedWith (textColour, 0.3f));
    else
        g.fillAll (arrow);
}

juce::Rectangle<float> PresetNameDisplay::ArrowButton::getImageBounds() const
{
    // The inset is 10% of the width on every side, including top and bottom. For a 20 by 20 button
    // the inset is 2 and the image is 16 by 16. A button narrower or shorter than the insets gets
    // a zero size rather than a negative one.
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto inset = 0.1f * w;
    return { inset, inset, juce::jmax (0.0f, w - 2.0f * inset), juce::jmax (0.0f, h - 2.0f * inset) };
}

//==============================================================================
PresetNameDisplay::PresetNameDisplay (const juce::ValueTree& element, Skin& skin)
    : TextDisplay (element, skin)
{
    dropRefusedBinding();
    setTooltipWhenTruncated (true);
    updateTooltip();

    // Without both arrow bits the arrow pointers stay null, which layoutArrows, setArrowsVisible
    // and getTextArea all check for.
    if (parseFlag (element.getProperty ("showPrevNext")))
        actionMask |= arrowsMask;

    if ((actionMask & arrowsMask) != arrowsMask)
        return;

    const auto textColour = findColour (displayTextColourId);
    const auto arrow = arrowColourFor (findColour (displayBackgroundColourId), findColour (displayShadowColourId));

    // A missing icon becomes an empty path, so the button still exists. Each button starts hidden.
    // The display listens to the button's mouse events, so moving onto an arrow, which is an exit
    // from the display, also brings the arrow's enter and keeps the arrows shown.
    const auto makeArrow = [&] (WidgetIcons::Kind kind, std::function<void()>& altClick)
    {
        std::unique_ptr<juce::Drawable> picture = WidgetIcons::create (kind);

        if (picture == nullptr)
            picture = std::make_unique<juce::DrawablePath>();

        auto button = std::make_unique<ArrowButton> (*picture, textColour, arrow);

        // The owner may set or change the callback at any time after construction.
        button->onAltClick = [&altClick] { if (altClick) altClick(); };
        addChildComponent (*button);
        button->addListener (this);
        button->addMouseListener (this, true);
        return button;
    };

    // The members themselves are passed, so a callback assigned later is still the one called.
    previousArrow = makeArrow (WidgetIcons::arrowLeft, onPreviousArrowAltClick);
    nextArrow = makeArrow (WidgetIcons::arrowRight, onNextArrowAltClick);
    layoutArrows();
}

PresetNameDisplay::~PresetNameDisplay()
{
    nextArrow.reset();
    previousArrow.reset();
}

// A fully transparent background gives the shadow premultiplied and made opaque. For example, red
// 200 at alpha 128 gives (200*128+127)/256 = 100. Any other background is made opaque and the
// shadow is laid over it.
juce::Colour PresetNameDisplay::arrowColourFor (juce::Colour background, juce::Colour shadow)
{
    if (background.getARGB() == 0)
    {
        // The shadow premultiplied by its own alpha, made opaque.
        const auto alpha = (int) shadow.getAlpha();
        const auto scale = [alpha] (juce::uint8 c) { return (juce::uint8) (((int) c * alpha + 127) / 256); };
        return juce::Colour (scale (shadow.getRed()), scale (shadow.getGreen()), scale (shadow.getBlue()), (juce::uint8) 255);
    }

    return background.withAlpha ((juce::uint8) 255).overlaidWith (shadow);
}

//==============================================================================
void PresetNameDisplay::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void PresetNameDisplay::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void PresetNameDisplay::reportAction (int action)
{
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, action] (Listener& l) { l.presetNameAction (this, action); });
}

//==============================================================================
void PresetNameDisplay::layoutArrows()
{
    if (previousArrow == nullptr || nextArrow == nullptr)
        return;

    // For a height of 20, the size is 17 and the gap is 1. The next arrow starts 17 from the right
    // edge, and the previous arrow starts 35 from it.
    const auto h = getHeight();
    const auto size = (int) ((float) h * 0.85f);
    const auto gap = (int) ((float) (h - size) * 0.5f);

    nextArrow->setBounds (getWidth() - size, gap, size, size);
    previousArrow->setBounds (nextArrow->getX() - gap - size, gap, size, size);
}

void PresetNameDisplay::setArrowsVisible (bool shouldBeVisible)
{
    if (previousArrow == nullptr || nextArrow == nullptr)
        return;

    previousArrow->setVisible (shouldBeVisible);
    nextArrow->setVisible (shouldBeVisible);

    // The text area shrinks while the arrows show, which is when a tooltip can appear.
    updateTooltip();
    // Repainting is needed because the text area and the arrows' visibility changed together.
    repaint();
}

void PresetNameDisplay::mouseEnter (const juce::MouseEvent&)  { setArrowsVisible (true); }
void PresetNameDisplay::mouseExit (const juce::MouseEvent&)   { setArrowsVisible (false); }

juce::Rectangle<float> PresetNameDisplay::getTextArea() const
{
    auto area = getLocalBounds().toFloat();

    // The text stops a quarter of an arrow's width before the previous arrow, but only while the
    // arrows show. An arrow at x 165 that is 17 wide ends the text at 160.75.
    if (previousArrow != nullptr && previousArrow->isVisible())
        area.setRight (juce::jmax (0.0f, (float) previousArrow->getX() - 0.25f * (float) previousArrow->getWidth()));

    return area;
}

bool PresetNameDisplay::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<StringParameter*> (parameter) != nullptr;
}

//==============================================================================
void PresetNameDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the arrows reach the display too, as their mouse listener.
    if (e.eventComponent != this)
        return;

    // Presses on the arrows were already filtered out above. A name click is reported only if the
    // owner enabled it.
    if (OwnedPress::isEditorPress (e))
        showActionMenu();
    else if ((actionMask & nameClickAction) != 0)
        reportAction (nameClickAction);
}

void PresetNameDisplay::buttonClicked (juce::Button* button)
{
    if (button == previousArrow.get())
        reportAction (previousAction);
    else if (button == nextArrow.get())
        reportAction (nextAction);
}

juce::PopupMenu PresetNameDisplay::createActionMenu() const
{
    juce::PopupMenu menu;

    // No menu bit at all means an empty menu, which showActionMenu then skips.
    if ((actionMask & menuMask) == 0)
        return menu;

    for (const auto& entry : menuEntries)
        if ((actionMask & entry.action) != 0)
            menu.addItem (entry.action, entry.text, true, false);

    // With only "Set Name" enabled, the menu starts with the separator.
    if ((actionMask & setNameAction) != 0)
    {
        menu.addSeparator();
        menu.addItem (setNameAction, "Set Name", true, false);
    }

    return menu;
}

void PresetNameDisplay::showActionMenu()
{
    auto menu = createActionMenu();

    if (menu.getNumItems() == 0)
        return;

    menu.setLookAndFeel (&getLookAndFeel());

    // The stand-in target lies over the display at the editor's scale; the callback owns it,
    // so it lives until the menu has answered, even if the display goes first.
    std::shared_ptr<juce::Component> target = std::make_shared<ScaledGui::PopupMenuTargetComponent> (*this);
    auto* targetComponent = target->getParentComponent() != nullptr ? target.get() : static_cast<juce::Component*> (this);

    // The deletion check dismisses the menu if the display is deleted while the menu is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (targetComponent).withDeletionCheck (*this),
                        createMenuCallback (std::move (target)));
}

std::function<void (int)> PresetNameDisplay::createMenuCallback (std::shared_ptr<juce::Component> menuTarget)
{
    return [display = juce::Component::SafePointer<PresetNameDisplay> (this), menuTarget] (int result)
    {
        juce::ignoreUnused (menuTarget);

        if (display != nullptr && result != 0)
            display->reportAction (result);
    };
}
