/*
 * Connects the delay's parameters and skin widgets to the shared effect editor. After each skin is
 * bound, it looks up the delay-model display, the two knob panels and the mix padlock by name,
 * listens to the display and the padlock, and refreshes the sync-mode panels and the marked model.
 * The delay-model browser is made and released with the base editor's other browsers and is placed
 * under the display once both exist. Parameter and controller notices from the base editor are
 * routed here to swap panels, apply tap tempo, step models and keep linked parameters together.
 */
#include "editor/VornaxelEditor.h"

#include "effect/Vornaxel.h"
#include "effect/VornaxelParameterManager.h"
#include "gui/EmbeddedResources.h"
#include "gui/GuiDrawing.h"
#include "gui/skin/Panel.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/PresetNameDisplay.h"

namespace
{
    using Index = VornaxelParameterManager::Index;

    // Below the delay-model display, in skin pixels at a GUI scale of 1.
    constexpr int delayModelBrowserWidth = 725;
    constexpr int delayModelBrowserHeight = 210;
    constexpr int delayModelColumnWidth = 170;
}

VornaxelEditor::VornaxelEditor (Vornaxel& product)
    : QuillstoneEffectEditor (product),
      delayPlugin (product),
      delayParameters (product.getVornaxelParameters())
{
    // Only the momentary parameters the manager actually has are latched; the latch calls
    // momentaryParameterPressed for each press.
    std::vector<Parameter*> momentary;

    for (auto index : { Index::tempoTapIndex, Index::delayModelNextIndex, Index::delayModelPrevIndex })
        if (auto* parameter = delayParameters.getParameter (index))
            momentary.push_back (parameter);

    momentaryParameters = std::make_unique<MomentaryParameterLatch> (std::move (momentary),
                                                                     [this] (Parameter& p) { momentaryParameterPressed (p); });
}

VornaxelEditor::~VornaxelEditor()
{
    // The latch goes first, so no press reaches the editor while it is torn down; then the
    // listeners this editor added are removed.
    momentaryParameters.reset();

    if (auto* display = delayModelDisplay.getComponent())
        display->removeListener (this);

    if (mixPadlockButton != nullptr)
        static_cast<juce::Button*> (mixPadlockButton)->removeListener (this);

    // Detaches the browser look-and-feel before the browser member is destroyed.
    if (delayModelBrowser != nullptr)
        delayModelBrowser->setLookAndFeel (nullptr);
}

void VornaxelEditor::initialiseBrowsers()
{
    QuillstoneEffectEditor::initialiseBrowsers();

    delayModelBrowser = std::make_unique<ContentBrowser> (delayPlugin, 1, "delay", "model", "models");

    // Captures the content of kind 1 as the browser opens, so a cancelled browse can put it back.
    delayModelBrowser->onOpen = [this] (ContentBrowser&)
    {
        delayModelStartPreset.clear();
        delayPlugin.capturePreset (&delayModelStartPreset, 1);
    };

    delayModelBrowser->onClose = [this] (ContentBrowser&, bool accepted)
    {
        // A rejected choice restores the captured content; the browsers' state is stored either
        // way.
        if (! accepted)
            restoreCapturedContent (delayModelStartPreset, 1);

        storeBrowsersState();
    };

    if (&delayModelBrowser->getLookAndFeel() != &getBrowserLookAndFeel())
        delayModelBrowser->setLookAndFeel (&getBrowserLookAndFeel());

    delayModelBrowser->resultsList.columnWidth = delayModelColumnWidth;
    delayModelBrowser->showItemInfo = false;
    delayModelBrowser->showFilters = false;
    // Added hidden; it shows when opened. Placing it here covers a display that was bound before
    // the browsers were made.
    addChildComponent (*delayModelBrowser);
    placeDelayModelBrowser();
}

void VornaxelEditor::releaseBrowsers()
{
    QuillstoneEffectEditor::releaseBrowsers();
    delayModelBrowser->setLookAndFeel (nullptr);
    delayModelBrowser.reset();
}

ContentBrowser& VornaxelEditor::getDelayModelBrowser()
{
    makeBrowsers();
    return *delayModelBrowser;
}

void VornaxelEditor::placeDelayModelBrowser()
{
    auto* display = delayModelDisplay.getComponent();

    // Nothing to place until both exist; skinComponentsBound and initialiseBrowsers each call
    // this, so whichever comes second does the placing.
    if (display == nullptr || delayModelBrowser == nullptr)
        return;

    // Half a display height below the display.
    const auto area = getLocalArea (display, display->getLocalBounds());
    // With a display at x 40, y 100, 60 high, and a scale of 2, the browser sits at (40, 190) and
    // is 1450 by 420.
    const auto scale = getScale();
    setScaledBounds (scale, *delayModelBrowser,
                     juce::Rectangle<int> (area.getX(), area.getBottom() + (int) (area.getHeight() * 0.5),
                                           (int) (delayModelBrowserWidth * scale), (int) (delayModelBrowserHeight * scale))
                         .toFloat());
}

std::unique_ptr<juce::Drawable> VornaxelEditor::getProductLogoSvg()
{
    return createDrawableFromSvg (EmbeddedResources::get ("ProductWordMark.svg"));
}

//==============================================================================
void VornaxelEditor::skinComponentsBound (Skin& newSkin, const juce::String& skinName, const juce::String& themeName)
{
    QuillstoneEffectEditor::skinComponentsBound (newSkin, skinName, themeName);

    // Each lookup is null when the skin has no widget of that name or the widget is of another
    // class.
    delayModelDisplay = dynamic_cast<PresetNameDisplay*> (newSkin.findComponentByName ("DelayModelDisplay"));
    delayTimePanel = dynamic_cast<Panel*> (newSkin.findComponentByName ("DelayTimeKnobsPanel"));
    delayDurationPanel = dynamic_cast<Panel*> (newSkin.findComponentByName ("DelayDurationKnobsPanel"));
    // The previous skin's button went with its panel.
    mixPadlockButton = dynamic_cast<ImgButton*> (newSkin.findComponentByName ("MixPadlock"));

    juce::StringArray missing;

    if (delayModelDisplay == nullptr)
    {
        missing.add ("\"DelayModelDisplay\"");
    }
    else
    {
        delayModelDisplay->addListener (this);
        placeDelayModelBrowser();
    }

    if (mixPadlockButton == nullptr)
        missing.add ("\"MixPadlock\"");
    else
    {
        static_cast<juce::Button*> (mixPadlockButton)->addListener (this);
        // The button takes the padlock's state silently, so binding sends no click back through
        // buttonClicked.
        mixPadlockButton->setToggleState (delayParameters.getMixPadlock().isClosed(), juce::dontSendNotification);
    }

    // Any alert from the previous skin is closed; with both widgets missing, the text says the
    // skin lacks "DelayModelDisplay" and "MixPadlock".
    missingWidgetsAlert.reset();

    if (! missing.isEmpty())
        missingWidgetsAlert = Orv::AlertWindow::showMessage (*this, "Skin error",
                                                             "The skin \"" + themeName + "/" + skinName + "\" lacks "
                                                                 + missing.joinIntoString (" and ")
                                                                 + ".\nPlease reinstall to repair.");

    // The new widgets start out matching the current sync mode and delay model.
    showSyncMode();
    showLoadedItem (Vornaxel::delayModelContentType);
}

void VornaxelEditor::alertWindowClosed (Orv::AlertWindow* alert, int code)
{
    // Only the missing-widgets alert is owned here; other alerts go to the base editor.
    if (alert != nullptr && alert == missingWidgetsAlert.get())
        missingWidgetsAlert.reset();
    else
        QuillstoneEffectEditor::alertWindowClosed (alert, code);
}

//==============================================================================
void VornaxelEditor::parameterChanged (Parameter* parameter)
{
    QuillstoneEffectEditor::parameterChanged (parameter);

    // The base editor is told first, even of a null parameter.
    if (parameter == nullptr)
        return;

    if (parameter->getIndex() == Index::syncModeIndex)
        showSyncMode();
    else if (parameter->getIndex() == Index::delayModelIndex)
        showLoadedItem (Vornaxel::delayModelContentType);
}

void VornaxelEditor::momentaryParameterPressed (Parameter& parameter)
{
    switch (parameter.getIndex())
    {
        case Index::tempoTapIndex:       delayParameters.applyTappedInterval (delayParameters.getTapTempo().tap()); break;
        case Index::delayModelNextIndex: delayModelAction (PresetNameDisplay::nextAction); break;
        case Index::delayModelPrevIndex: delayModelAction (PresetNameDisplay::previousAction); break;
        default: break;
    }

    // Runs after every press, including the tap and any parameter not matched above.
    releaseBrowsersAfterHiddenUse();
}

void VornaxelEditor::presetNameAction (PresetNameDisplay* display, int action)
{
    if (display != nullptr && display == delayModelDisplay)
        delayModelAction (action);
    else
        QuillstoneEffectEditor::presetNameAction (display, action);
}

void VornaxelEditor::delayModelAction (int action)
{
    switch (action)
    {
        // Stepping goes through getDelayModelBrowser, so it works even before the browser has been
        // shown.
        case PresetNameDisplay::previousAction:  getDelayModelBrowser().selectPreviousItem(); break;
        case PresetNameDisplay::nextAction:      getDelayModelBrowser().selectNextItem(); break;
        // Opened again while showing; it closes through its own buttons.
        case PresetNameDisplay::nameClickAction: getDelayModelBrowser().open (false, nullptr); break;
        default: break;
    }
}

ContentBrowser* VornaxelEditor::getContentBrowser (int contentKind)
{
    // Null for kind 1 until the browsers are made.
    if (contentKind == 1)
        return delayModelBrowser.get();

    return QuillstoneEffectEditor::getContentBrowser (contentKind);
}

void VornaxelEditor::showSyncMode()
{
    const auto* syncMode = delayParameters.getParameter (Index::syncModeIndex);

    if (syncMode == nullptr)
        return;

    // Host sync shows the duration panel and hides the time panel; any other mode does the
    // reverse. A missing panel is skipped.
    const auto synced = syncMode->getIntValue() == VornaxelParameterManager::syncHost;

    if (delayDurationPanel != nullptr)
        delayDurationPanel->setVisible (synced);

    if (delayTimePanel != nullptr)
        delayTimePanel->setVisible (! synced);
}

//==============================================================================
void VornaxelEditor::controllerChanged (ParameterController* controller)
{
    QuillstoneEffectEditor::controllerChanged (controller);

    auto* parameter = controller != nullptr ? controller->getParameter() : nullptr;

    if (parameter == nullptr)
        return;

    const auto index = parameter->getIndex();

    // With Ctrl held, the changed link switch's value is copied to all seven switches, itself
    // included; without Ctrl, only that switch changes.
    if (std::find (linkSwitches.begin(), linkSwitches.end(), index) != linkSwitches.end())
    {
        if (juce::ModifierKeys::currentModifiers.isCtrlDown())
        {
            const auto linked = parameter->getBoolValue();

            for (auto other : linkSwitches)
                if (auto* link = delayParameters.getParameter (other))
                    link->setBoolValue (linked, true);
        }
    }
    else if (index == Index::syncIndex)
    {
        delayParameters.syncChanged();
    }
    else
    {
        // Any other controller edit lets its linked partner follow.
        delayParameters.followLinkedPartner (index);
    }
}

void VornaxelEditor::parameterReverted (Parameter* parameter)
{
    if (parameter != nullptr)
        delayParameters.restoreLinkedPartner (parameter->getIndex());
}

void VornaxelEditor::buttonClicked (juce::Button* button)
{
    if (button == nullptr || button != mixPadlockButton)
        return;

    auto& padlock = delayParameters.getMixPadlock();
    const auto closed = button->getToggleState() ? 1 : 0;

    // The exchange returns the old flag, so an update is queued only on a real change. With the
    // flag at 0, closing the padlock (1) queues one; a second report of 1 does not.
    if (padlock.getLockedFlag().exchange (closed) != closed)
        padlock.triggerAsyncUpdate();
}
