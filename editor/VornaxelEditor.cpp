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

    // The parameters whose changes the editor shows; each has a bit in the pending mask.
    constexpr std::array<int, 2> watchedIndices { Index::syncModeIndex, Index::tempoTapIndex };

    juce::uint32 pendingBit (int index) noexcept
    {
        for (size_t i = 0; i < watchedIndices.size(); ++i)
            if (watchedIndices[i] == index)
                return 1u << i;

        return 0;
    }
}

VornaxelEditor::VornaxelEditor (Vornaxel& product)
    : QuillstoneEffectEditor (product),
      delayPlugin (product),
      delayParameters (product.getVornaxelParameters())
{
    parameterNotification.setCallback ([this] { deliverPendingParameters(); });

    for (auto index : watchedIndices)
        if (auto* parameter = delayParameters.getParameter (index))
        {
            parameter->addSynchronousListener (this);
            watched.add (parameter);
        }
}

VornaxelEditor::~VornaxelEditor()
{
    for (auto* parameter : watched)
        parameter->removeSynchronousListener (this);

    parameterNotification.cancelPendingUpdate();

    if (mixPadlockButton != nullptr)
        static_cast<juce::Button*> (mixPadlockButton)->removeListener (this);
}

std::unique_ptr<juce::Drawable> VornaxelEditor::getProductLogoSvg()
{
    return createDrawableFromSvg (EmbeddedResources::get ("ProductWordMark.svg"));
}

//==============================================================================
void VornaxelEditor::skinComponentsBound (Skin& newSkin, const juce::String& skinName, const juce::String& themeName)
{
    QuillstoneEffectEditor::skinComponentsBound (newSkin, skinName, themeName);

    delayModelDisplay = dynamic_cast<PresetNameDisplay*> (newSkin.findComponentByName ("DelayModelDisplay"));
    delayTimePanel = dynamic_cast<Panel*> (newSkin.findComponentByName ("DelayTimeKnobsPanel"));
    delayDurationPanel = dynamic_cast<Panel*> (newSkin.findComponentByName ("DelayDurationKnobsPanel"));
    // The previous skin's button went with its panel.
    mixPadlockButton = dynamic_cast<ImgButton*> (newSkin.findComponentByName ("MixPadlock"));

    juce::StringArray missing;

    if (delayModelDisplay == nullptr)
        missing.add ("\"DelayModelDisplay\"");

    if (mixPadlockButton == nullptr)
        missing.add ("\"MixPadlock\"");
    else
    {
        static_cast<juce::Button*> (mixPadlockButton)->addListener (this);
        mixPadlockButton->setToggleState (delayParameters.getMixPadlock().isClosed(), juce::dontSendNotification);
    }

    missingWidgetsAlert.reset();

    if (! missing.isEmpty())
        missingWidgetsAlert = Orv::AlertWindow::showMessage (*this, "Skin error",
                                                             "The skin \"" + themeName + "/" + skinName + "\" lacks "
                                                                 + missing.joinIntoString (" and ")
                                                                 + ".\nPlease reinstall to repair.");

    showSyncMode();
}

void VornaxelEditor::alertWindowClosed (Orv::AlertWindow* alert, int code)
{
    if (alert != nullptr && alert == missingWidgetsAlert.get())
        missingWidgetsAlert.reset();
    else
        QuillstoneEffectEditor::alertWindowClosed (alert, code);
}

//==============================================================================
void VornaxelEditor::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        handleParameter (parameter->getIndex());
        return;
    }

    // Audio or host thread: the GUI follows on the message thread.
    pendingParameters.fetch_or (pendingBit (parameter->getIndex()));
    parameterNotification.triggerUpdate();
}

void VornaxelEditor::deliverPendingParameters()
{
    const auto pending = pendingParameters.exchange (0);

    for (size_t i = 0; i < watchedIndices.size(); ++i)
        if ((pending & (1u << i)) != 0)
            handleParameter (watchedIndices[i]);
}

void VornaxelEditor::handleParameter (int index)
{
    if (index == Index::syncModeIndex)
    {
        showSyncMode();
    }
    else if (index == Index::tempoTapIndex)
    {
        auto* tap = delayParameters.getParameter (Index::tempoTapIndex);

        // Only the press counts; the release sets the switch back.
        if (tap != nullptr && tap->getBoolValue())
            delayParameters.applyTappedInterval (delayParameters.getTapTempo().tap());
    }
}

void VornaxelEditor::showSyncMode()
{
    const auto* syncMode = delayParameters.getParameter (Index::syncModeIndex);

    if (syncMode == nullptr)
        return;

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

    if (padlock.getLockedFlag().exchange (closed) != closed)
        padlock.triggerAsyncUpdate();
}
