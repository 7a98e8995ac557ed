/*
 * Draws and handles one tag group: a clickable title with a rule after it, an Any/All switch and
 * wrapped rows of tag buttons. FilterComp creates a FilterGroupComp for each TagGroup of its
 * model, and the group creates one FilterTagComp per tag. updateTagStates gives each button a
 * current and an initial state. A left click on a button cycles its state and writes the result
 * into the owner's onTags and mixedTags lists, while a right click and a click on the title are
 * sent to the owner's menus. The switch writes the group's all-flag directly into the model's
 * TagGroup. layoutTags sets the group's own height, which the owner uses to stack its groups.
 */
#include "browser/FilterGroupComp.h"

#include "browser/BrowserIcons.h"
#include "browser/FilterComp.h"
#include "gui/EmbeddedFonts.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"

#include <cmath>

namespace
{
    // Theme colours of the tag buttons.
    constexpr int tagOff = 19, tagOn = 20, tagText = 21, tagDisabledOutline = 22,
                  tagMixedUpperDisabled = 23, tagMixedLowerDisabled = 24, tagTextDisabled = 25;
    constexpr int ruleColour = 3;
    constexpr int switchColour = 5;

    constexpr float labelTextHeight = 13.6f;
    constexpr int cornerSize = 4;

    // The width is rounded up so that text is not clipped, for example 30.2 becomes 31.
    int textWidth (const juce::String& text, float height)
    {
        return (int) std::ceil (EmbeddedFonts::regular (height).getStringWidthFloat (text));
    }

    juce::Colour darkenedWhileDown (juce::Colour colour, bool down)
    {
        if (! down)
            return colour;

        // Each colour channel is scaled down while alpha is kept, so a channel of 100 becomes 86
        // after truncation.
        const auto scale = [] (juce::uint8 c) { return (juce::uint8) ((float) c * 0.86956525f); };
        return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
    }
}

//==============================================================================
FilterTagComp::FilterTagComp (FilterComp& ownerComp, const juce::String& tag)
    : juce::TextButton (tag),
      owner (ownerComp),
      changedIcon (BrowserIcons::asterisk()),
      lockedIcon (BrowserIcons::prohibited())
{
    setName (tag);
    setWantsKeyboardFocus (false);
    sizeToFit();

    // The icons are recoloured and added hidden, and updateIcons decides when to show them. They
    // let clicks pass through to the button.
    for (auto* icon : { changedIcon.get(), lockedIcon.get() })
    {
        icon->replaceColour (juce::Colours::black, juce::Colours::white);
        icon->setInterceptsMouseClicks (false, false);
        addChildComponent (icon);
    }

    setColour (GuiColourIds::buttonOutline, juce::Colours::transparentBlack);
    setColour (GuiColourIds::buttonOutlineOn, juce::Colours::transparentBlack);
}

FilterTagComp::~FilterTagComp() = default;

void FilterTagComp::sizeToFit()
{
    // While icons show, the width grows by the icon box's right edge, which is 12 px once resized
    // has run.
    auto w = getLookAndFeel().getTextButtonWidthToFitText (*this, FilterGroupComp::tagHeight);

    if (showIcons)
        w += (int) (iconBox.getRight());

    setSize (w, FilterGroupComp::tagHeight);
}

void FilterTagComp::setStates (int newState, int newInitialState)
{
    if (newState == state)
        return;

    // cycleStart decides where a click on off leads. From an initial mixed state the cycle is
    // mixed, on, off, mixed. Otherwise it is on, off, on, and mixed cannot be reached again.
    state = newState;
    initialState = newInitialState;
    cycleStart = initialState == mixed ? mixed : on;
    updateIcons();
    repaint();
}

void FilterTagComp::setLocked (bool shouldBeLocked)
{
    locked = shouldBeLocked;
    updateIcons();
    repaint();
}

void FilterTagComp::setShowIcons (bool show)
{
    if (show == showIcons)
        return;

    showIcons = show;
    sizeToFit();
    updateIcons();
}

void FilterTagComp::updateIcons()
{
    lockedIcon->setVisible (showIcons && locked);
    // The locked icon takes precedence; the changed icon marks a state that differs from the
    // initial one.
    changedIcon->setVisible (showIcons && ! locked && state != initialState);
}

void FilterTagComp::resized()
{
    juce::TextButton::resized();
    // The box is a fixed 8 by 8 square at 4,4, and both icons are scaled to fit inside it.
    iconBox = { 4.0f, 4.0f, 8.0f, 8.0f };

    for (auto* icon : { changedIcon.get(), lockedIcon.get() })
        icon->setTransformToFit (iconBox, juce::RectanglePlacement::centred);
}

void FilterTagComp::cycleState()
{
    // This relies on the enum order mixed 0, on 1, off 2, so adding 1 moves mixed to on and on to
    // off.
    state = state == off ? cycleStart : state + 1;
    repaint();
    updateIcons();

    const auto tag = getTag();

    // The owner's lists are kept in step so that a tag is in at most one of them.
    if (state == mixed)
    {
        owner.onTags.removeString (tag, true);
        owner.mixedTags.addIfNotAlreadyThere (tag);
    }
    else if (state == on)
    {
        owner.onTags.addIfNotAlreadyThere (tag);
        owner.mixedTags.removeString (tag);
    }
    else
    {
        owner.onTags.removeString (tag, true);
        owner.mixedTags.removeString (tag);
    }
}

void FilterTagComp::mouseUp (const juce::MouseEvent& e)
{
    // The owner's handlers may rebuild the groups, deleting this button.
    const juce::Component::SafePointer<FilterTagComp> alive (this);

    // A disabled button ignores clicks. An unset or locked button still opens the tag menu but
    // does not cycle.
    if (isEnabled())
    {
        if (e.mods.isPopupMenu())
        {
            owner.showTagMenu (*this);
        }
        else if (! locked && state != unset)
        {
            cycleState();

            if (owner.onTagStatesChanged)
                owner.onTagStatesChanged();
        }
    }

    // Always, so the button leaves its pressed look; it has no click action of its own.
    if (alive != nullptr)
        juce::TextButton::mouseUp (e);
}

void FilterTagComp::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto enabled = isEnabled();
    const auto bounds = getLocalBounds();
    const auto w = getWidth();
    const auto h = getHeight();

    // A mixed button is filled completely in the upper colour, and then its lower half is painted
    // in the lower colour. At h 16 the lower part starts at y 8 with height 8; at h 17 it has
    // height 9.
    if (state == mixed)
    {
        fillRoundedBox (g, bounds, (float) cornerSize,
                        darkenedWhileDown (theme->getColour (enabled ? tagOff : tagMixedUpperDisabled), down));
        fillBoxWithRoundedSide (g, juce::Rectangle<int> (0, h / 2, w, h - h / 2).toFloat(), roundedBottom,
                                darkenedWhileDown (theme->getColour (enabled ? tagOn : tagMixedLowerDisabled), down));
    }
    else if (enabled)
    {
        fillRoundedBox (g, bounds, (float) cornerSize,
                        darkenedWhileDown (theme->getColour (state == on ? tagOn : tagOff), down));
    }

    // A disabled button that is not mixed gets no fill, only this outline.
    if (! enabled)
    {
        g.setColour (theme->getColour (tagDisabledOutline));
        drawRoundedOutline (g, bounds, (float) cornerSize, 1.0f);
    }

    // At h 16 the right inset is 4 px. The left inset is 12 px while icons show and 4 px
    // otherwise, and the text width is kept at zero or more.
    const auto right = (int) ((float) h * 0.25f);
    const auto left = showIcons ? (int) iconBox.getRight() : right;

    g.setColour (theme->getColour (enabled ? tagText : tagTextDisabled));
    g.setFont (getLookAndFeel().getTextButtonFont (*this, h));
    g.drawText (getButtonText(), left, 0, juce::jmax (0, w - left - right), h, juce::Justification::centred, false);
}

//==============================================================================
FilterTagsOperatorComp::FilterTagsOperatorComp (FilterComp& ownerComp, TagGroup& tagGroup)
    : owner (ownerComp),
      group (tagGroup),
      onImage (BrowserIcons::switchOn()),
      offImage (BrowserIcons::switchOff())
{
    // The off image is the normal image, and the on image is shown while the switch is toggled on.
    switchButton.setImages (offImage.get(), nullptr, nullptr, nullptr, onImage.get());
    switchButton.setClickingTogglesState (true);
    switchButton.setToggleState (group.all == 1, juce::dontSendNotification);
    makeButtonBackgroundTransparent (switchButton);
    switchButton.setEdgeIndent (0);
    switchButton.setWantsKeyboardFocus (false);
    switchButton.onClick = [this]
    {
        // This writes directly into the model's TagGroup that the group component references.
        group.all = switchButton.getToggleState() ? 1 : 0;
        updateLabels();

        if (owner.onOperatorChanged)
            owner.onOperatorChanged();
    };

    anyLabel.setBorderSize ({ 0, 0, 0, 0 });
    anyLabel.setJustificationType (juce::Justification::centredLeft);
    allLabel.setBorderSize ({ 0, 0, 0, 0 });
    allLabel.setJustificationType (juce::Justification::centredRight);

    addAndMakeVisible (anyLabel);
    addAndMakeVisible (switchButton);
    addAndMakeVisible (allLabel);
    updateLabels();
    setWantsKeyboardFocus (false);
    // This colours both images from the theme before the component is first shown.
    lookAndFeelChanged();
}

FilterTagsOperatorComp::~FilterTagsOperatorComp() = default;

void FilterTagsOperatorComp::updateLabels()
{
    // Only the word for the current mode is enabled, so it appears highlighted.
    anyLabel.setEnabled (! switchButton.getToggleState());
    allLabel.setEnabled (switchButton.getToggleState());
}

void FilterTagsOperatorComp::sizeToFit()
{
    const auto h = FilterGroupComp::titleHeight;
    anyLabel.setSize (textWidth (anyLabel.getText(), labelTextHeight) + 5, h);
    allLabel.setSize (textWidth (allLabel.getText(), labelTextHeight) + 5, h);
    switchButton.setSize (h, h);
    setSize (anyLabel.getWidth() + switchButton.getWidth() + allLabel.getWidth(), h);
}

void FilterTagsOperatorComp::resized()
{
    // The three parts sit in one row after anyLabel, which stays where it is.
    switchButton.setTopLeftPosition (anyLabel.getRight(), anyLabel.getY());
    allLabel.setTopLeftPosition (switchButton.getRight(), anyLabel.getY());
}

void FilterTagsOperatorComp::lookAndFeelChanged()
{
    const auto colour = theme->getColour (switchColour);
    // The colour is replaced starting from the last colour applied, which is initially black, so
    // that later theme changes still find it.
    onImage->replaceColour (iconColour, colour);
    offImage->replaceColour (iconColour, colour);
    iconColour = colour;

    // The button keeps its own copies: hand it the recoloured ones.
    switchButton.setImages (offImage.get(), nullptr, nullptr, nullptr, onImage.get());
}

//==============================================================================
FilterGroupComp::FilterGroupComp (FilterComp& ownerComp, TagGroup& tagGroup)
    : owner (ownerComp),
      group (tagGroup),
      title (tagGroup.name.isEmpty() ? juce::String ("Unassigned") : tagGroup.name),
      anyAllSwitch (ownerComp, tagGroup)
{
    // The unnamed group's title is disabled, so it never reacts to clicks.
    if (group.name.isEmpty())
        title.setEnabled (false);

    title.setBorderSize ({ 0, 0, 0, 0 });
    title.onClick = [this] { owner.showGroupMenu (*this); };
    addAndMakeVisible (title);

    anyAllSwitch.setLookAndFeel (&tagLookAndFeel);
    // Added hidden; the owner's updateGroupComp sets its visibility.
    addChildComponent (anyAllSwitch);

    setEditable (false);
    rebuildTags();
}

FilterGroupComp::~FilterGroupComp()
{
    // The buttons are deleted and the switch drops tagLookAndFeel while that member still exists.
    tagButtons.clear();
    anyAllSwitch.setLookAndFeel (nullptr);
}

FilterTagComp* FilterGroupComp::findTagButton (const juce::String& tag) const
{
    // Returns the first button whose text equals the tag, or null if there is none.
    for (auto* button : tagButtons)
        if (button->getTag() == tag)
            return button;

    return nullptr;
}

void FilterGroupComp::rebuildTags()
{
    tagButtons.clear();

    for (const auto& tag : group.tags)
    {
        // One button per tag, in the group's order; each starts unset until updateTagStates gives
        // it a state.
        auto* button = tagButtons.add (std::make_unique<FilterTagComp> (owner, tag));
        button->setLookAndFeel (&tagLookAndFeel);
        button->sizeToFit();
        addAndMakeVisible (button);
    }

    layoutTags();
}

void FilterGroupComp::setEditable (bool shouldBeEditable)
{
    editable = shouldBeEditable;
    title.clickable = editable;
    title.repaint();
    layoutTags();
}

void FilterGroupComp::updateTagStates (bool enabled, bool showIcons, const juce::StringArray& onTags,
                                       const juce::StringArray& mixedTags, const juce::StringArray& lockedTags,
                                       const juce::StringArray& initialOnTags, const juce::StringArray& initialMixedTags)
{
    const auto stateOf = [] (const juce::String& tag, const juce::StringArray& onList, const juce::StringArray& mixedList)
    {
        // Mixed takes precedence over on, so a tag in both lists is mixed, and a tag in neither
        // list is off.
        return mixedList.contains (tag) ? (int) FilterTagComp::mixed
             : onList.contains (tag)    ? (int) FilterTagComp::on
                                        : (int) FilterTagComp::off;
    };

    for (auto* button : tagButtons)
    {
        const auto tag = button->getTag();
        button->setShowIcons (showIcons);
        button->setEnabled (enabled);
        button->setStates (stateOf (tag, onTags, mixedTags), stateOf (tag, initialOnTags, initialMixedTags));
        button->setLocked (lockedTags.contains (tag));
    }

    layoutTags();
}

void FilterGroupComp::setLayoutWidth (int newWidth)
{
    if (newWidth != width)
    {
        width = newWidth;
        layoutTags();
    }
}

void FilterGroupComp::layoutTags()
{
    const auto w = width;

    if (anyAllSwitch.isVisible())
    {
        anyAllSwitch.sizeToFit();
        // The switch is aligned 8 px in from the right edge.
        anyAllSwitch.setTopLeftPosition (w - 8 - anyAllSwitch.getWidth(), 0);
    }

    // Measured at the title's current height, so the first layout (before it has one) measures 0.
    title.setBounds (0, 0, textWidth (title.getText(), 0.8f * (float) title.getHeight()) + 8, titleHeight);

    const auto widest = juce::jmax (0, w - 2 * gap);
    auto x = gap;
    auto y = title.getBottom() + gap;

    for (auto* button : tagButtons)
    {
        button->sizeToFit();

        // A button wider than the row is narrowed to the row's inner width, which is the width
        // minus two gaps.
        if (button->getWidth() >= widest)
            button->setSize (widest, tagHeight);

        // For example, at width 100 with buttons 40 wide, the buttons go at x 5 and x 50. The next
        // would end at 135, past 95, so it wraps 21 px down.
        if (x + button->getWidth() > w - gap)
        {
            x = gap;
            y += rowStep;
        }

        button->setTopLeftPosition (x, y);
        x += button->getWidth() + gap;
    }

    // One row gives height 22+21 = 43; with no tags the height is 22.
    setSize (w, tagButtons.isEmpty() ? title.getBottom() + gap : y + rowStep);
}

void FilterGroupComp::paint (juce::Graphics& g)
{
    // The rule stops one title height before the switch or the right edge. For example, with width
    // 200, no switch and the title's right edge at 60, it runs 123 px at y 8.
    const auto end = (anyAllSwitch.isVisible() ? anyAllSwitch.getX() : getWidth()) - title.getHeight();
    const auto length = end - title.getRight();

    if (length > 0)
    {
        g.setColour (theme->getColour (ruleColour));
        g.fillRect (title.getRight(), title.getY() + title.getHeight() / 2, length, 1);
    }
}
