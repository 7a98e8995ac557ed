/*
 * Builds a fixed-width pop-up for one parameter. It shows the parameter's name and formatted value
 * and the MIDI controller assigned to it, with Learn/Clear and OK/Cancel buttons. When the plug-in
 * has a host-automation map and the parameter is automatable, it also shows a toggle that claims
 * or frees a host slot. updateInfoText lays every part out in a juce::Grid and resizes the
 * component; it runs at construction, on expand or collapse, and after the host toggle. Learning
 * is a UI mode in which OK and Cancel replace Learn and Clear, while a timer polls the controller
 * table. Listeners get showParameterPopup after an expand-button resize and hideParameterPopup on
 * OK.
 */
#include "editor/ParameterInfo.h"

#include "framework/core/BasePlugin.h"
#include "framework/parameters/MidiControl.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/EmbeddedResources.h"
#include "gui/GuiDrawing.h"

namespace
{
// Wrap width for the name label: 214 - 8 - 34 = 172 pixels.
constexpr int nameWidth = ParameterInfo::popupWidth - ParameterInfo::margin - 34;
// Only bounds the grid's layout area; the pop-up's real height comes from where the expand button
// ends up.
constexpr int maxHeight = 300;

// Recolours the SVG's black parts to the given colour. The null check only guards the recolouring,
// so a null drawable is passed on to the caller.
std::unique_ptr<juce::Drawable> icon (const char* fileName, juce::Colour colour)
{
    auto drawable = createDrawableFromSvg (EmbeddedResources::get (fileName));

    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);

    return drawable;
}

// contrasting (0.95f) pushes the colour almost fully toward the opposite end of brightness, so the
// hover image stands out from the normal one.
juce::Colour hoverColourOf (juce::Colour colour)
{
    return colour.contrasting (0.95f);
}
} // namespace

ParameterInfo::ParameterInfo (BasePlugin& pluginToUse, Parameter& parameterToShow, bool expanded)
    : plugin (pluginToUse),
      parameter (parameterToShow),
      nameLabel (parameterToShow.getName()),
      parameterIcon (icon ("ParameterSliders.svg", juce::Colours::black), theme->getColour (0)),
      midiIcon (icon ("MidiSocket.svg", juce::Colours::black), theme->getColour (0))
{
    addAndMakeVisible (parameterIcon);

    nameLabel.setFont (buttonLookAndFeel.getRegularFont().withHeight (16.0f));
    nameLabel.setJustificationType (juce::Justification::topLeft);
    nameLabel.setBorderSize (juce::BorderSize<int> (0));
    addAndMakeVisible (nameLabel);

    valueLabel.setLookAndFeel (&labelLookAndFeel);
    valueLabel.setJustificationType (juce::Justification::left);
    valueLabel.setColour (juce::Label::backgroundColourId, theme->getColour (13));
    valueLabel.setColour (juce::Label::outlineColourId, theme->getColour (1));
    addChildComponent (valueLabel);
    // updateInfoText gives the value a row only when this label is visible, so this must be
    // decided before the first layout.
    valueLabel.setVisible (plugin.getParameterManager().hasContinuousValue (&parameter));

    for (auto* line : { &topSeparator, &hostSeparator, &bottomSeparator })
    {
        line->setInsets ({ 5, 0, 5, 0 });
        addAndMakeVisible (*line);
    }

    addAndMakeVisible (midiIcon);

    midiCcTitle.setJustificationType (juce::Justification::centredLeft);
    midiCcTitle.setBorderSize (juce::BorderSize<int> (0));
    addAndMakeVisible (midiCcTitle);

    midiCcLabel.setLookAndFeel (&labelLookAndFeel);
    midiCcLabel.setJustificationType (juce::Justification::left);
    midiCcLabel.setColour (juce::Label::backgroundColourId, theme->getColour (13));
    midiCcLabel.setColour (juce::Label::outlineColourId, theme->getColour (1));
    addAndMakeVisible (midiCcLabel);

    for (auto* button : { &learnButton, &clearButton, &okButton, &cancelButton })
    {
        button->setName (button->getButtonText());
        button->setSize (buttonWidth, buttonHeight);
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        // Every button starts hidden inside buttonRow; which pair shows is decided by setLearning
        // and updateInfoText.
        buttonRow.addChildComponent (*button);
    }

    applyAccentButtonColours (okButton, *theme);
    learnButton.setVisible (true);
    clearButton.setVisible (true);
    addAndMakeVisible (buttonRow);

    const auto chevronColour = theme->getColour (5);
    const auto down = icon ("ChevronDown.svg", chevronColour), downOver = icon ("ChevronDown.svg", hoverColourOf (chevronColour));
    const auto up = icon ("ChevronUp.svg", chevronColour), upOver = icon ("ChevronUp.svg", hoverColourOf (chevronColour));
    // The down chevron is used while the toggle is off (collapsed) and the up chevron while it is
    // on (expanded); there is no disabled image.
    expandButton.setImages (down.get(), downOver.get(), downOver.get(), nullptr, up.get(), upOver.get(), upOver.get());
    expandButton.setEdgeIndent (0);
    expandButton.setClickingTogglesState (true);
    expandButton.setWantsKeyboardFocus (false);

    for (const auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                           0x0F00A000, 0x0F00A001 })
        expandButton.setColour (id, juce::Colours::transparentBlack);

    expandButton.addListener (this);
    addAndMakeVisible (expandButton);
    // dontSendNotification keeps buttonClicked from running, and notifying listeners, during
    // construction.
    expandButton.setToggleState (expanded, juce::dontSendNotification);

    updateMidiCcText();
    addParameter (&parameter);

    // Fixed for the pop-up's life. The host widgets are added only when this is true, and
    // updateInfoText adds their rows on the same condition.
    hostAutomationAvailable = plugin.hasHostAutomationMap() && parameter.isAutomatable();

    if (hostAutomationAvailable)
    {
        hostAutomationToggle.setColour (juce::TextButton::textColourOffId, theme->getColour (0));
        hostAutomationToggle.setColour (juce::TextButton::textColourOnId, theme->getColour (0));
        hostAutomationToggle.setToggleState (plugin.findHostSlot (parameter.getIndex()) >= 0, juce::dontSendNotification);
        hostAutomationToggle.onClick = [this] { hostAutomationToggled(); };
        addAndMakeVisible (hostAutomationToggle);

        for (auto* label : { &hostAutomationLabel, &hostSlotLabel })
        {
            label->setJustificationType (juce::Justification::centredLeft);
            label->setBorderSize (juce::BorderSize<int> (0));
            addAndMakeVisible (*label);
        }

        hostSlotLabel.setFont (juce::Font (14.0f).italicised());
    }

    // Runs last because the layout depends on hostAutomationAvailable and the value label's
    // visibility set above; it also sets the component's size.
    updateInfoText();
}

ParameterInfo::~ParameterInfo()
{
    // The timer is stopped first so no poll runs against a half-destroyed pop-up.
    stopTimer();
    clearParameters();

    for (auto* button : { &learnButton, &clearButton, &okButton, &cancelButton })
        button->setLookAndFeel (nullptr);

    valueLabel.setLookAndFeel (nullptr);
    midiCcLabel.setLookAndFeel (nullptr);
}

// Matches the names the constructor copied from each button's text. The expand button is not
// searched.
juce::Button* ParameterInfo::findButton (const juce::String& name)
{
    for (auto* button : { &learnButton, &clearButton, &okButton, &cancelButton })
        if (button->getName() == name)
            return button;

    return nullptr;
}

void ParameterInfo::updateFromParameter (Parameter* shown)
{
    if (shown != nullptr)
        valueLabel.setText (shown->getFormattedText().replace ("\n", ", "), juce::dontSendNotification);
}

void ParameterInfo::updateMidiCcText()
{
    const auto controller = plugin.getMidiControl().getControllerForParameter (&parameter);
    // A negative controller means none is assigned; controller 7 gives "#7".
    midiCcLabel.setText (controller >= 0 ? "#" + juce::String (controller) : juce::String ("# ---"), juce::dontSendNotification);
}

// isLearning reads okButton's visibility, so this method is the mode switch. Clear also enters
// this mode without a MIDI learn running. Expand is disabled so a collapse cannot hide the buttons
// mid-confirm.
void ParameterInfo::setLearning (bool learning)
{
    learnButton.setVisible (! learning);
    clearButton.setVisible (! learning);
    okButton.setVisible (learning);
    cancelButton.setVisible (learning);
    expandButton.setEnabled (! learning);
}

void ParameterInfo::finishLearn()
{
    // Ends the MidiControl learn, resets the MIDI icon's tint and stops the polling started by
    // Learn.
    plugin.getMidiControl().endLearn();
    midiIcon.setColour (juce::Colour (0xff000000));
    stopTimer();
}

void ParameterInfo::buttonClicked (juce::Button* button)
{
    auto& midi = plugin.getMidiControl();

    if (button == &learnButton)
    {
        // MidiControl copies the table before it publishes the target, so a controller
        // arriving meanwhile is learned and never lands in the copy.
        midi.beginLearn (&parameter);
        midiIcon.setColour (theme->getColour (4));
        setLearning (true);
        startTimer (learnTimerMs);
    }
    else if (button == &clearButton)
    {
        // assign with -1 removes the controller; its return value is kept so Cancel can put it
        // back, while OK keeps the removal.
        clearedSlot = midi.assign (&parameter, -1);
        updateMidiCcText();
        setLearning (true);
    }
    else if (button == &okButton)
    {
        if (midi.isLearning())
            finishLearn();

        setLearning (false);

        // A listener may delete the pop-up.
        juce::Component::SafePointer<ParameterInfo> self (this);

        // The loop runs backwards and rechecks the size because a listener may remove itself. It
        // stops as soon as the SafePointer goes null, since hideParameterPopup may delete this
        // pop-up.
        for (int i = listeners.size(); --i >= 0 && self != nullptr;)
            if (i < listeners.size())
                listeners.getUnchecked (i)->hideParameterPopup (this);
    }
    else if (button == &cancelButton)
    {
        // While a learn runs, Cancel only ends it, keeping any controller already learned.
        // Otherwise it restores the controller removed by Clear.
        if (midi.isLearning())
            finishLearn();
        else if (clearedSlot >= 0)
            midi.assign (&parameter, clearedSlot);

        clearedSlot = -1;
        updateMidiCcText();
        setLearning (false);
    }
    else if (button == &expandButton)
    {
        // Relayout first, so listeners see the new size when they place the pop-up again.
        updateInfoText();

        juce::Component::SafePointer<ParameterInfo> self (this);

        for (int i = listeners.size(); --i >= 0 && self != nullptr;)
            if (i < listeners.size())
                listeners.getUnchecked (i)->showParameterPopup (this);
    }
}

void ParameterInfo::hostAutomationToggled()
{
    if (hostAutomationToggle.getToggleState())
    {
        // Takes the first empty slot from 0 upward. If every slot is taken nothing is assigned,
        // and the slot line below stays hidden.
        for (int slot = 0; slot < plugin.getNumHostSlots(); ++slot)
        {
            if (plugin.getHostSlotParameter (slot) == nullptr)
            {
                plugin.assignHostSlot (slot, &parameter, true);

                // Another thread may have taken the slot in between: then the next one.
                if (plugin.findHostSlot (parameter.getIndex()) >= 0)
                    break;
            }
        }
    }
    else
    {
        // Frees whatever slot the parameter holds.
        plugin.unassignHostSlot (&parameter);
    }

    updateInfoText();
}

void ParameterInfo::updateInfoText()
{
    const auto expanded = isExpanded();
    midiCcTitle.setVisible (expanded);
    // Learn and Clear show only when expanded and not in learn/confirm mode. OK and Cancel are
    // left as setLearning put them, inside buttonRow, which hides with the collapsed view.
    learnButton.setVisible (expanded && ! isLearning());
    clearButton.setVisible (expanded && ! isLearning());
    buttonRow.setVisible (expanded);

    // Sets the name label's height first, because its row height is read from it below.
    fitLabelHeightToText (nameLabel, nameWidth);

    const auto slot = hostAutomationAvailable ? plugin.findHostSlot (parameter.getIndex()) : -1;
    // Slots are shown 1-based: slot 0 reads "Host Parameter Slot: 1". When there is no slot the
    // text is empty.
    hostSlotLabel.setText (slot >= 0 ? "Host Parameter Slot: " + juce::String (slot + 1) : juce::String(), juce::dontSendNotification);

    using Track = juce::Grid::TrackInfo;
    using Px = juce::Grid::Px;
    juce::Grid grid;
    grid.justifyItems = juce::Grid::JustifyItems::stretch;
    grid.alignItems = juce::Grid::AlignItems::stretch;
    grid.justifyContent = juce::Grid::JustifyContent::stretch;
    grid.alignContent = juce::Grid::AlignContent::stretch;
    grid.autoFlow = juce::Grid::AutoFlow::row;
    grid.autoRows = Track (juce::Grid::Fr (1));
    grid.autoColumns = Track (juce::Grid::Fr (1));
    grid.columnGap = Px (5);
    grid.rowGap = Px (6);
    // The content width is 214 - 2 * 8 = 198: a 20-pixel icon column, a 5-pixel gap and 173 pixels
    // for the rest.
    grid.templateColumns = { Track (Px (20)), Track (juce::Grid::Fr (1)) };

    const auto wide = [] (juce::Component& c) { return juce::GridItem (c).withColumn ({ juce::GridItem::Span (2), juce::GridItem::Property() }); };
    // Rows must be added in the same order that items fill them. autoFlow is row, so each row
    // takes either two single-column items or one wide item.
    const auto row = [&grid] (int height) { grid.templateRows.add (Track (Px (height))); };

    row (nameLabel.getHeight());
    grid.items.addArray ({ juce::GridItem (parameterIcon), juce::GridItem (nameLabel) });

    if (valueLabel.isVisible())
    {
        row (25);
        grid.items.add (wide (valueLabel));
    }

    row (topSeparator.getHeight());
    grid.items.add (wide (topSeparator));

    // Expanded view: the icon and title (20), the CC label (25), and the button row (30, less a
    // 5-pixel margin, leaving the 25-pixel button height). Collapsed view: one 25-pixel row with
    // the CC label beside the icon.
    if (expanded)
    {
        row (20);
        row (25);
        row (30);
        grid.items.addArray ({ juce::GridItem (midiIcon), juce::GridItem (midiCcTitle), wide (midiCcLabel),
                               wide (buttonRow).withMargin ({ 0, 0, 5, 0 }) });
    }
    else
    {
        row (25);
        grid.items.addArray ({ juce::GridItem (midiIcon), juce::GridItem (midiCcLabel) });
    }

    if (hostAutomationAvailable)
    {
        row (hostSeparator.getHeight());
        row (18);
        // The toggle and its label share one 18-pixel row; the toggle is nudged 6 pixels up.
        grid.items.addArray ({ wide (hostSeparator), juce::GridItem (hostAutomationToggle).withMargin ({ -6, 0, 0, 0 }),
                               juce::GridItem (hostAutomationLabel) });

        if (slot >= 0)
        {
            row (18);
            // The empty item fills the icon column, so the slot text lines up under the toggle's
            // label.
            grid.items.addArray ({ juce::GridItem(), juce::GridItem (hostSlotLabel) });
        }
    }

    // When there is no slot, the grid does not place this label, so it is hidden rather than left
    // at its old bounds.
    hostSlotLabel.setVisible (slot >= 0);

    row (bottomSeparator.getHeight());
    row (5);
    // The negative bottom margin stretches the expand button 5 pixels past its 5-pixel row.
    grid.items.addArray ({ wide (bottomSeparator), wide (expandButton).withMargin ({ 0, 0, -5, 0 }) });

    grid.performLayout ({ margin, margin, popupWidth - 2 * margin, maxHeight - 2 * margin });

    // "Learn" and "Cancel" share the left place, "Clear" and "OK" the right one.
    const auto right = popupWidth - clearButton.getWidth() - 2 * margin;
    // Positions are inside buttonRow, which is 198 wide. right = 214 - 95 - 16 = 103, so Clear and
    // OK end flush at 198.
    learnButton.setTopLeftPosition (0, 0);
    cancelButton.setTopLeftPosition (0, 0);
    clearButton.setTopLeftPosition (right, 0);
    okButton.setTopLeftPosition (right, 0);

    // The height follows the last grid item, so the pop-up shrinks and grows with its rows.
    setSize (popupWidth, expandButton.getBottom() + margin);
}

void ParameterInfo::paint (juce::Graphics& g)
{
    g.fillAll (theme->getColour (9));
    g.setColour (juce::Colour (0xff000000));
    g.drawRect (getLocalBounds(), 1);
}
