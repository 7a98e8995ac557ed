// The editor's main menu: building it, showing it beside "Settings" and carrying out its items.

#include "editor/BasePluginEditor.h"

#include "editor/AboutWindow.h"
#include "editor/SummaryWindow.h"

#include "framework/content/FileNames.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/DeveloperSettings.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"
#include "framework/parameters/MidiControl.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/SaveDialog.h"
#include "gui/ScaledGui.h"

namespace
{
// The 13 system-scale items run from 100% to 400% in steps of 25%. createMainMenu and
// handleMenuResult both use 1.0 + 0.25 * k, so they must change together. For example, k = 12
// gives 4.0, shown as "400%".
constexpr int numSystemScales = 13;

juce::MemoryBlock utf8Bytes (const juce::String& text)
{
    // getNumBytesAsUTF8 does not count the terminating null, so the written file holds only the
    // text's bytes.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

/** The names in natural order, each once. */
juce::StringArray sortedUnique (juce::StringArray names)
{
    // The duplicate check is case-sensitive, so "Dark" and "dark" both stay and each becomes its
    // own item.
    names.removeDuplicates (false);
    names.sortNatural();
    return names;
}

/** One item per value of the enumerated parameter, the current one ticked. */
juce::PopupMenu qualityMenu (Parameter& parameter, int firstId)
{
    juce::PopupMenu menu;
    const auto current = parameter.getIntValue();
    // The menu shows at least one item even when the parameter reports zero steps. Item ids run
    // from firstId to firstId + numValues - 1, and handleMenuResult subtracts firstId to get the
    // value back.
    const auto numValues = juce::jmax (1, parameter.getNumSteps());
    // A copy gives each value's name without touching the parameter.
    auto probe = parameter.clone (parameter.getIndex(), parameter.getName());

    for (int i = 0; i < numValues; ++i)
    {
        // Only the copy changes, so the real parameter keeps its value and the tick still follows
        // current.
        probe->setIntValue (i, false);
        menu.addItem (firstId + i, probe->getText(), true, i == current);
    }

    return menu;
}
} // namespace

juce::String BasePluginEditor::getMidiMapExtension() const
{
    // Gives the pattern the chooser filters on, and the suffix that a saved map is forced to
    // carry. For example, product code "Abcd" gives ".Abcdccmap".
    return "." + plugin.getProductCode() + "ccmap";
}

juce::String BasePluginEditor::getAutomationMapExtension() const
{
    return "." + plugin.getProductCode() + "automap";
}

juce::PopupMenu BasePluginEditor::createMainMenu()
{
    juce::PopupMenu menu;
    // This flag sets the layout. Without an automation map, "Show Map" sits in the MIDI submenu.
    // With one, there is a Host Automation submenu and a top-level summary item. Both paths use
    // summaryId.
    const auto hasAutomationMap = plugin.hasHostAutomationMap();

    juce::PopupMenu midi;
    midi.addItem (loadMidiMapId, "Load Map");
    midi.addItem (saveMidiMapId, "Save Map");

    // An extender's ids reach the result handlers only if they lie below firstThemeId or above
    // saveDefaultStateId.
    if (midiMenuExtender)
        midiMenuExtender (midi);

    if (! hasAutomationMap)
    {
        midi.addSeparator();
        midi.addItem (summaryId, "Show Map");
    }

    menu.addSubMenu ("MIDI", midi);

    if (hasAutomationMap)
    {
        juce::PopupMenu automation;
        automation.addItem (loadAutomationMapId, "Load Template");
        automation.addItem (saveAutomationMapId, "Save Template");
        menu.addSubMenu ("Host Automation", automation);
        menu.addItem (summaryId, "MIDI / Automation Summary");
        menu.addSeparator();
    }

    // Both lists are rebuilt on every build and stay empty when there is no GUI menu.
    // handleMenuResult indexes them by id offset, so their order must match the items as shown.
    themeMenuNames.clear();
    sizeMenuNames.clear();

    if (hasGuiMenu())
    {
        const auto current = getCurrentSkinKey();
        juce::StringArray themes, sizes;

        for (const auto& entry : skins.getEntries())
        {
            // Themes are gathered from every entry. Sizes come only from entries of the current
            // theme, so the Size submenu offers what the theme in use has.
            themes.add (entry.key.theme);

            if (entry.key.theme == current.theme)
                sizes.add (entry.key.name);
        }

        themeMenuNames = sortedUnique (themes);
        sizeMenuNames = sortedUnique (sizes);

        juce::PopupMenu gui;

        // A single theme gets no Theme submenu.
        if (themeMenuNames.size() > 1)
        {
            juce::PopupMenu themeMenu;

            for (int i = 0; i < themeMenuNames.size(); ++i)
                themeMenu.addItem (firstThemeId + i, themeMenuNames[i], true, themeMenuNames[i].equalsIgnoreCase (current.theme));

            gui.addSubMenu ("Theme", themeMenu);
        }

        juce::PopupMenu sizeMenu;

        for (int i = 0; i < sizeMenuNames.size(); ++i)
        {
            const auto& name = sizeMenuNames[i];
            const auto number = SkinCatalogue::leadingNumber (name);
            const auto base = getBaseSkinWidth();
            // A size named only by a number is shown as a percentage of the base skin width. For
            // example, "900" with base 600 gives 900 / 600 * 100 = 150, shown as "150%". A name
            // like "900 wide" fails the equality and is shown as is, as is any name when base is
            // zero or less.
            const auto label = juce::String (number) == name && base > 0
                                   ? juce::String (juce::roundToInt ((double) number / base * 100.0)) + "%"
                                   : name;
            sizeMenu.addItem (firstSizeId + i, label, true, name == current.name);
        }

        gui.addSubMenu ("Size", sizeMenu);

        if (! plugin.getHostEnvironment().isAAX())
        {
            juce::PopupMenu scaleMenu;

            for (int k = 0; k < numSystemScales; ++k)
            {
                // Separators go before k = 4, 8 and 12, giving groups of 100–175%, 200–275%,
                // 300–375% and then 400%.
                if (k > 0 && k % 4 == 0)
                    scaleMenu.addSeparator();

                const auto scale = 1.0f + 0.25f * (float) k;
                scaleMenu.addItem (firstSystemScaleId + k, juce::String (juce::roundToInt (scale * 100.0f)) + "%", true,
                                   scale == systemScale.load());
            }

            gui.addSubMenu ("System Scale", scaleMenu);
        }

        if (guiMenuExtender)
            guiMenuExtender (gui);

        menu.addSubMenu ("GUI", gui);
    }

    if (auto* realtime = plugin.getRealtimeQualityParameter(), *offline = plugin.getOfflineQualityParameter();
        plugin.getQualityParameter() != nullptr && realtime != nullptr && offline != nullptr)
    {
        juce::PopupMenu quality;
        quality.addSubMenu ("Real-time", qualityMenu (*realtime, firstRealtimeQualityId));
        quality.addSubMenu ("Offline", qualityMenu (*offline, firstOfflineQualityId));
        menu.addSubMenu ("Quality", quality);
    }

    // The extender runs before Default State and About are added, so its items come above them.
    if (mainMenuExtender)
        mainMenuExtender (menu);

    juce::PopupMenu defaultState;
    defaultState.addItem (restoreFactoryStateId, "Restore factory");
    defaultState.addItem (saveDefaultStateId, "Save current");
    menu.addSubMenu ("Default State", defaultState);
    menu.addSeparator();
    menu.addItem (aboutId, "About");

    // The Super Powers submenu and its extender exist only when the developer settings allow print
    // screen.
    if (plugin.getDeveloperSettings().isPrintScreenAllowed())
    {
        juce::PopupMenu superPowers;
        superPowers.addItem (printScreenId, "Print Screen");

        if (superPowersMenuExtender)
            superPowersMenuExtender (superPowers);

        menu.addSeparator();
        menu.addSubMenu ("Super Powers", superPowers);
    }

    return menu;
}

void BasePluginEditor::showMainMenu()
{
    auto menu = createMainMenu();
    menu.setLookAndFeel (&getLookAndFeel());

    // With no settings component, or a target that ends up with no parent, the menu anchors to the
    // editor itself.
    auto* settings = reserved.settings;

    // The stand-in target lies over "Settings" at the GUI scale. The callback owns it: JUCE
    // closes a menu whose target has gone, so it must outlive the menu.
    std::shared_ptr<juce::Component> target;

    if (settings != nullptr)
        target = std::make_shared<ScaledGui::PopupMenuTargetComponent> (*settings);

    auto* targetComponent = target != nullptr && target->getParentComponent() != nullptr ? target.get()
                                                                                          : static_cast<juce::Component*> (this);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (targetComponent),
                        [editor = juce::Component::SafePointer<BasePluginEditor> (this), target] (int result)
                        {
                            // Naming target here keeps the captured shared pointer in use, so the
                            // target lives as long as the callback.
                            juce::ignoreUnused (target);

                            // The SafePointer covers an editor deleted while the menu was open. A
                            // result of 0 means the menu was dismissed with no choice.
                            if (editor != nullptr && result != 0)
                                editor->handleMenuResult (result);
                        });
}

void BasePluginEditor::launchFileChooser (const juce::String& title, const juce::String& pattern, bool forSaving,
                                          std::function<void (const juce::File&)> chosen)
{
    // A set launcher takes the whole request, and no juce::FileChooser is made.
    if (fileChooserLauncher)
    {
        fileChooserLauncher (title, pattern, forSaving, std::move (chosen));
        return;
    }

    // The chooser opens in the user's home directory. Assigning it replaces any chooser made
    // before.
    fileChooser = std::make_unique<juce::FileChooser> (title, juce::File::getSpecialLocation (juce::File::userHomeDirectory), pattern);

    // The editor owns the chooser, so the callback only runs while the editor lives.
    auto done = [chosen = std::move (chosen)] (const juce::FileChooser& chooser)
    {
        const auto file = chooser.getResult();

        // A cancelled chooser yields an empty File, and then the callback is not called.
        if (file != juce::File())
            chosen (file);
    };

    // A save asks before replacing a file once the name it writes is known (saveChosenFile).
    if (forSaving)
        SaveDialog::launch (*fileChooser, SaveDialog::OverwriteQuestion::byCaller, std::move (done));
    else
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, std::move (done));
}

void BasePluginEditor::handleMenuResult (int id)
{
    // Each later step can run after the editor is gone. This covers the chooser callbacks and the
    // extension handlers at the end.
    const juce::Component::SafePointer<BasePluginEditor> self (this);
    if (id == loadMidiMapId || id == saveMidiMapId)
    {
        const auto extension = getMidiMapExtension();
        const auto save = id == saveMidiMapId;

        launchFileChooser ((save ? "Save" : "Load") + juce::String (" MIDI CC Map"), "*" + extension, save,
                           [self, save, extension] (const juce::File& file)
                           {
                               if (self == nullptr)
                                   return;

                               auto& control = self->plugin.getMidiControl();

                               if (! save)
                                   control.loadFromFile (file);
                               else if (const auto map = control.createXml())
                                   self->saveChosenFile (FileNames::withExtension (file, extension), utf8Bytes (SafeXml::toText (*map)));
                           });
    }
    else if (id == loadAutomationMapId || id == saveAutomationMapId)
    {
        const auto extension = getAutomationMapExtension();
        const auto save = id == saveAutomationMapId;

        launchFileChooser ((save ? "Save" : "Load") + juce::String (" Host Automation Map"), "*" + extension, save,
                           [self, save, extension] (const juce::File& file)
                           {
                               if (self == nullptr)
                                   return;

                               auto& owner = self->plugin;

                               if (! save)
                               {
                                   const auto document = SafeXml::readFile (file);
                                   // A missing or unreadable file still leads to a restore call,
                                   // with an empty ValueTree.
                                   owner.restoreHostAutomationMap (document != nullptr ? juce::ValueTree::fromXml (*document)
                                                                                       : juce::ValueTree());
                               }
                               else
                               {
                                   const auto map = owner.createHostAutomationMap().createXml();
                                   self->saveChosenFile (FileNames::withExtension (file, extension),
                                                         utf8Bytes (map != nullptr ? SafeXml::toText (*map) : juce::String()));
                               }
                           });
    }
    else if (id == summaryId)
    {
        showSummaryWindow (plugin.hasHostAutomationMap() ? "MIDI / Automation Summary" : "MIDI Summary");
    }
    else if (id >= firstThemeId && id < firstSizeId)
    {
        // A new theme keeps the current size name. If that theme lacks the size, find returns a
        // negative value and nothing changes.
        const auto key = SkinKey::make (themeMenuNames[id - firstThemeId], getCurrentSkinKey().name);

        if (skins.find (key) >= 0)
            requestSkin (key, true, false);
    }
    else if (id >= firstSizeId && id < firstSystemScaleId)
    {
        const auto key = SkinKey::make (getCurrentSkinKey().theme, sizeMenuNames[id - firstSizeId]);

        if (skins.find (key) >= 0)
            requestSkin (key, true, false);
    }
    else if (id >= firstSystemScaleId && id < firstSystemScaleId + numSystemScales)
    {
        // The offset is the menu's k. For example, offset 2 gives 1.5, which is 150%.
        setSystemScale (1.0f + 0.25f * (float) (id - firstSystemScaleId));
    }
    else if (id >= firstRealtimeQualityId && id < firstOfflineQualityId)
    {
        if (auto* quality = plugin.getRealtimeQualityParameter())
            quality->setIntValue (id - firstRealtimeQualityId, true);
    }
    else if (id >= firstOfflineQualityId && id < restoreFactoryStateId)
    {
        if (auto* quality = plugin.getOfflineQualityParameter())
            quality->setIntValue (id - firstOfflineQualityId, true);
    }
    else if (id == restoreFactoryStateId)
    {
        // Dropping the old alert first means its pointer no longer matches in
        // answerDefaultStateAlert, so a late answer from it is ignored.
        restoreDefaultAlert.reset();
        restoreDefaultAlert = Orv::AlertWindow::showOkCancel (*this, "Restore default state ",
                                                              "Do you want to restore factory default state?\n\n"
                                                              "It'll be loaded now and used each time plugin is inserted.");
    }
    else if (id == saveDefaultStateId)
    {
        saveDefaultAlert.reset();
        saveDefaultAlert = Orv::AlertWindow::showOkCancel (*this, "Save default state",
                                                           "Do you want to save current plugin's state as default?\n\n"
                                                           "It'll be used each time plugin is inserted.");
    }
    else if (id == aboutId)
    {
        // The About window is opened by switching the about parameter on, not by calling
        // showAboutWindow. Nothing happens if that parameter is missing.
        if (auto* about = plugin.getParameterManager().getParameter (ParameterManager::aboutIndex))
            about->setBoolValue (true, true);
    }
    else if (id == printScreenId)
    {
        saveSnapshot();
    }
    else if (id < firstThemeId || id > saveDefaultStateId)
    {
        // Ids of the extensions' items; a handler may close the editor, so each call is checked.
        for (auto* handler : { &mainMenuResultHandler, &guiMenuResultHandler, &midiMenuResultHandler, &superPowersMenuResultHandler })
            if (self != nullptr && *handler)
                (*handler) (id);
    }
}

void BasePluginEditor::answerDefaultStateAlert (Orv::AlertWindow* alert, int code)
{
    const auto ok = code == Orv::AlertWindow::ok;

    // An alert is matched by pointer against the current one, and the pointer is reset before
    // acting.
    if (alert == restoreDefaultAlert.get())
    {
        // The answer comes in a message of its own, outside the alert's code.
        restoreDefaultAlert.reset();

        if (ok)
        {
            // The user file is deleted before loadDefaultState runs, so the user default is gone
            // whatever that call then loads. A failed delete is not checked.
            plugin.getUserDefaultStateFile().deleteFile();
            plugin.loadDefaultState();
        }
    }
    else if (alert == saveDefaultAlert.get())
    {
        saveDefaultAlert.reset();

        if (ok && ! plugin.saveUserDefaultState())
            showWriteFailure (plugin.getUserDefaultStateFile());
    }
}

void BasePluginEditor::saveSnapshot()
{
    // The whole editor, with its children, is captured at scale 1 before the chooser opens. An
    // invalid image opens no chooser.
    const auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f);

    if (! image.isValid())
        return;

    launchFileChooser ("Save snapshot as", "*.png", true, [self = juce::Component::SafePointer<BasePluginEditor> (this), image] (const juce::File& file)
                       {
                           juce::MemoryOutputStream png;

                           // If PNG encoding fails, nothing is saved and no message is shown.
                           if (self != nullptr && juce::PNGImageFormat().writeImageToStream (image, png))
                               self->saveChosenFile (file, png.getMemoryBlock());
                       });
}

void BasePluginEditor::reportUnlessWritten (const juce::File& file, const juce::MemoryBlock& bytes)
{
    // Used both for new files and, through the overwrite answer, for replacing existing ones.
    if (! RegularFile::replace (file, bytes))
        showWriteFailure (file);
}

void BasePluginEditor::saveChosenFile (const juce::File& file, juce::MemoryBlock bytes)
{
    // A new name is written at once. An existing one waits for the user's answer.
    if (! file.existsAsFile())
    {
        reportUnlessWritten (file, bytes);
        return;
    }

    // A later save's question takes the place of one still open.
    overwriteAlert.reset();
    // The name and bytes are kept as members until the answer comes. Only the latest save's data
    // is held.
    overwriteTarget = file;
    overwriteBytes = std::move (bytes);
    overwriteAlert = Orv::AlertWindow::showOverwriteQuestion (*this, file);
}

void BasePluginEditor::showWriteFailure (const juce::File& file)
{
    // The whole path: the user has to find the file, or the disk it is on.
    showMessage ("Save failed", Orv::AlertWindow::withReason ("'" + file.getFullPathName() + "' could not be written.",
                                                              RegularFile::describeLastFailure())
                                    + "\nAny file already there was kept.");
}

//==============================================================================
void BasePluginEditor::showAboutWindow()
{
    auto about = std::make_unique<AboutWindow> (*this, createProductLogo());
    about->sendLookAndFeelChange();
    // The window's size comes from getAboutWindowBounds, converted to the editor's current scale.
    ScaledGui::setScaledBounds (getScale(), *about, getAboutWindowBounds().toFloat());
    showPopupCentred (std::move (about));
}

void BasePluginEditor::showSummaryWindow (const juce::String& title)
{
    auto summary = std::make_unique<HostAutomationWindow> (plugin);
    summary->sendLookAndFeelChange();
    summary->getTitleLabel().setText (title, juce::dontSendNotification);

    // The window is inset 50 px on each side. For example, a 400×300 editor gives a 300×200 area
    // at (50, 50). jmax keeps the width and height from going below zero.
    const auto area = getLocalBounds().toFloat().reduced (50.0f);
    ScaledGui::setScaledBounds (getScale(), *summary, area.withSize (juce::jmax (0.0f, area.getWidth()),
                                                                      juce::jmax (0.0f, area.getHeight())));
    showPopupAt (std::move (summary), nullptr, juce::Justification::centred, juce::Justification::centred);
}
