#include "editor/BasePluginEditor.h"

#include "browser/ContentBrowser.h"
#include "framework/content/FactoryPackageKey.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/DeferredUpdater.h"
#include "framework/core/PluginFolders.h"
#include "framework/core/SafeXml.h"
#include "framework/content/ContentSource.h"
#include "framework/parameters/MidiControl.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/StringParameter.h"
#include "gui/DesktopWindowFrame.h"
#include "gui/DisplayRefresh.h"
#include "gui/OwnWindowFocus.h"
#include "gui/XEventBacklog.h"
#include "gui/skin/PackageSkin.h"
#include "gui/skin/Panel.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/TextDisplay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
const juce::Identifier systemScaleAttribute ("systemScale");
const juce::String skinTag ("Skin");
const juce::String presetTag ("Preset");
const juce::String browsersTag ("Browsers");
const juce::Identifier themeAttribute ("theme");
const juce::Identifier nameAttribute ("name");
const juce::Identifier pluginThemesProperty ("pluginThemes");

constexpr int aboutWindowWidth = 950;
constexpr int aboutWindowHeight = 320;
// How often, in timer ticks, an open browser's view state is kept for saves from other threads.
constexpr int browsersStateTicks = 40;
// Well within the three seconds after which JUCE lets go of a window's drawing image.
constexpr int imageKeepTicks = 40;

const juce::XmlElement* findFirstChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

/** The "Browsers" element with no more children than any editor has browsers, in the form the
    browsers write it: elements and attributes, no text. It is written back into the host's
    chunk as it is until the browsers take it. */
std::unique_ptr<juce::XmlElement> boundedBrowsersCopy (const juce::XmlElement& browsers)
{
    auto copy = std::make_unique<juce::XmlElement> (browsers.getTagName());

    for (int i = 0; i < browsers.getNumAttributes(); ++i)
        copy->setAttribute (browsers.getAttributeName (i), browsers.getAttributeValue (i));

    int numKept = 0;

    for (auto* child : browsers.getChildIterator())
    {
        if (numKept == BasePluginEditor::maxBrowserStates)
            break;

        if (auto kept = SafeXml::copyWithoutText (*child))
        {
            copy->addChildElement (kept.release());
            ++numKept;
        }
    }

    return copy;
}

float clampSystemScale (double scale)
{
    if (! std::isfinite (scale))
        return 1.0f;

    return (float) juce::jlimit ((double) BasePluginEditor::minSystemScale, (double) BasePluginEditor::maxSystemScale, scale);
}

const char* const keepSettingsQuestion = "Do you want to keep this settings?\n\n";

/** The preset bar's action for each of the preset parameters, 0 for the rest. */
int presetActionFor (int index)
{
    switch (index)
    {
        case ParameterManager::presetPreviousIndex: return PresetNameDisplay::previousAction;
        case ParameterManager::presetNextIndex:     return PresetNameDisplay::nextAction;
        case ParameterManager::presetBrowseIndex:   return PresetNameDisplay::nameClickAction;
        case ParameterManager::presetInitIndex:     return PresetNameDisplay::initAction;
        case ParameterManager::presetReloadIndex:   return PresetNameDisplay::reloadAction;
        case ParameterManager::presetSaveIndex:     return PresetNameDisplay::saveAction;
        default:                                    return 0;
    }
}

bool liesInContentRanges (const BasePlugin& plugin, int contentType, int index)
{
    for (const auto& range : plugin.getContentTypeInfo (contentType).parameterRanges)
        if (index >= range.getStart() && index < range.getEnd())
            return true;

    return false;
}
} // namespace

/** Listens to every parameter on the message thread and hands the changes to the editor,
    except while a skin loads. */
struct BasePluginEditor::ParameterWatcher final : Parameter::Listener
{
    explicit ParameterWatcher (BasePluginEditor& ownerToUse) : owner (ownerToUse)
    {
        auto& manager = owner.plugin.getParameterManager();

        for (int position = 0; position < manager.getNumParameters(); ++position)
            if (auto* parameter = manager.getParameterAt (position))
                watched.add (parameter);

        for (auto* parameter : watched)
            parameter->addListener (this);
    }

    ~ParameterWatcher() override
    {
        for (auto* parameter : watched)
            parameter->removeListener (this);
    }

    void parameterChanged (Parameter* parameter) override
    {
        if (! owner.isLoadingSkin())
            owner.parameterChanged (parameter);
    }

    BasePluginEditor& owner;
    juce::Array<Parameter*> watched;
};

BasePluginEditor::BasePluginEditor (BasePlugin& pluginToUse)
    : FrontWindow (static_cast<juce::Component&> (*this)),
      ScaledGui (1.0f),
      plugin (pluginToUse),
      skinPublicKey (getFactoryPackageKey())
{
    lookAndFeel.setTooltipScaleSource (getScaleAddress());
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setSize (defaultWidth, defaultHeight);

    pendingStateNotification.setCallback ([this] { applyPendingState(); });
    skinLoadNotification.setCallback ([this] { startSkinLoad (true); });
    skinChangedAlertNotification.setCallback ([this] { showSkinChangedAlert(); });
    setSkinPublicKey (skinPublicKey);

    parameterWatcher = std::make_unique<ParameterWatcher> (*this);

    // Every load, from whatever path or thread, is told here on the message thread.
    plugin.setContentChangedCallback ([this] (int contentKind) { showLoadedItem (contentKind); });

    auto& manager = plugin.getParameterManager();
    std::vector<Parameter*> momentary { manager.getParameter (ParameterManager::aboutIndex) };

    for (int index = ParameterManager::presetPreviousIndex; index <= ParameterManager::presetSaveIndex; ++index)
        momentary.push_back (manager.getParameter (index));

    momentaryParameters = std::make_unique<MomentaryParameterLatch> (std::move (momentary),
                                                                     [this] (Parameter& p) { momentaryParameterSwitchedOn (p); });

    tooltipCheck.setCallback ([this] { updateTooltipWindow(); });
    browsersRelease.setCallback ([this] { releaseBrowsersIfUnused(); });
    pointerWatch = std::make_unique<PointerWatch> (*this);
}

BasePluginEditor::~BasePluginEditor()
{
    plugin.setContentChangedCallback ({});

    // A load in progress ends before anything it builds into or reads from goes.
    skinLoader.reset();

    // Every open pop-up is reported (and its owner lets go of it) while the editor is whole.
    closeAll();
    stopTimer();
    refreshTick.reset();
    pointerWatch.reset();
    tooltipCheck.cancelPendingUpdate();
    browsersRelease.cancelPendingUpdate();
    pendingStateNotification.cancelPendingUpdate();
    skinLoadNotification.cancelPendingUpdate();
    skinChangedAlertNotification.cancelPendingUpdate();

    guiChangedAlert.reset();
    scaleChangedAlert.reset();
    messageAlert.reset();
    restoreDefaultAlert.reset();
    saveDefaultAlert.reset();
    overwriteAlert.reset();
    fileChooser.reset();

    momentaryParameters.reset();
    parameterWatcher.reset();
    presetBrowser.reset();

    if (auto* display = presetNameDisplay.getComponent())
        display->removeListener (this);

    reserved = {};
    rootPanel.reset();
    skin.reset();

    setLookAndFeel (nullptr);
}

void BasePluginEditor::notifyHostOfStateChange()
{
    if (hostNotification && ! plugin.getHostEnvironment().isAbletonLive())
        hostNotification (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

void BasePluginEditor::timerCallback()
{
    // Nothing needs the tick while no window shows the editor: it stops here, and showing
    // the editor starts it again, so closed editors never wake the process.
    if (! isVisible())
    {
        stopTimer();
        return;
    }

    tick();
}

void BasePluginEditor::windowRefreshed()
{
    if (! isVisible())
        return;

    // Paced to the timer's interval, whatever the display's refresh rate: at 60 Hz the ticks
    // come after one refresh or two, 25 ms apart on average.
    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (now < nextRefreshTickMs)
        return;

    nextRefreshTickMs = juce::jmax (nextRefreshTickMs + timerIntervalMs, now);
    tick();
}

void BasePluginEditor::tick()
{
    DeferredUpdater::wakeIfPending();
    // Pointer and key events Xlib took in while JUCE waited for an answer from the display
    // would otherwise wait for the next event to arrive: a click with the pointer at rest.
    XEventBacklog::dispatchSoonIfWaiting();

    if (++ticksSinceImageKept >= imageKeepTicks)
    {
        ticksSinceImageKept = 0;
        DesktopWindowFrame::keepDrawingImage (*this);
    }

    if (isLoadingSkin())
        return;

    timerTick (true);

    if (++ticksSinceBrowsersStored >= browsersStateTicks)
    {
        ticksSinceBrowsersStored = 0;

        if (isAnyBrowserShowing())
            storeBrowsersState();
    }
}

void BasePluginEditor::updateTicking()
{
    // In a window on screen the tick rides on the window's own refreshes, which run anyway, so
    // that it adds no wake-up of its own; elsewhere (a window not yet on screen, tests) the
    // timer runs it. A hidden editor's timer stops on its next tick.
    if (isVisible() && getPeer() != nullptr)
    {
        // Our menus stay open while the pointer moves onto them under a window manager whose
        // focus follows the pointer.
        OwnWindowFocus::keepWithinOwnWindows();
        stopTimer();

        if (refreshTick == nullptr)
        {
            nextRefreshTickMs = 0.0;
            refreshTick = std::make_unique<juce::VBlankAttachment> (this, [this] { windowRefreshed(); });
        }

        return;
    }

    refreshTick.reset();

    if (isVisible() && ! isTimerRunning())
        startTimer (timerIntervalMs);
}

void BasePluginEditor::visibilityChanged()
{
    if (! isVisible())
    {
        juce::PopupMenu::dismissAllActiveMenus();

        // The timer that stored the browsers' state now and then stops on its next tick.
        if (isAnyBrowserShowing())
            storeBrowsersState();

        browsersRelease.triggerUpdate();
    }

    updateTicking();
    timerTick (isVisible());
}

void BasePluginEditor::parentHierarchyChanged()
{
    if (getPeer() != nullptr)
        DisplayRefresh::assumeRateWhereUnreported();

    updateTicking();
    updateTooltipWindow();
}

// Hears the pointer come into and leave the editor and everything in it.
struct BasePluginEditor::PointerWatch final : public juce::MouseListener
{
    explicit PointerWatch (BasePluginEditor& editorToWatch) : editor (editorToWatch)
    {
        editor.addMouseListener (this, true);
    }

    ~PointerWatch() override  { editor.removeMouseListener (this); }

    void mouseEnter (const juce::MouseEvent&) override  { editor.updateTooltipWindow(); }

    // An enter may have come while the window was still being made.
    void mouseMove (const juce::MouseEvent&) override
    {
        if (editor.tooltipWindow == nullptr)
            editor.updateTooltipWindow();
    }

    // Leaving one widget for another is an exit and an enter: the look comes after both.
    void mouseExit (const juce::MouseEvent&) override  { editor.tooltipCheck.triggerUpdate(); }

    BasePluginEditor& editor;
};

bool BasePluginEditor::isPointerOver()
{
    return getPeer() != nullptr
        && (isMouseOver (true) || getScreenBounds().contains (juce::Desktop::getMousePosition()));
}

void BasePluginEditor::updateTooltipWindow()
{
    // Only while the pointer is over the editor in a window: the plug-in is also built where
    // there is no display, and a tooltip window polls the pointer for as long as it exists,
    // which an editor nobody points at should not pay for.
    if (! isPointerOver())
    {
        tooltipWindow.reset();
        return;
    }

    if (tooltipWindow != nullptr)
        return;

    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 1000);
    tooltipWindow->setOpaque (false);
}

//==============================================================================
void BasePluginEditor::setSkinPublicKey (const juce::RSAKey& key)
{
    jassert (skinLoader == nullptr || ! skinLoader->isLoading());

    skinPublicKey = key;
    skinLoader = std::make_unique<SkinLoader> (plugin.getParameterManager(), skinPublicKey,
                                               [this] (SkinLoader::Result& result) { finishSkinLoad (result); });
}

bool BasePluginEditor::isLoadingSkin() const noexcept
{
    return skinLoader != nullptr && skinLoader->isLoading();
}

Skin* BasePluginEditor::getSkin() const noexcept
{
    return skin.get();
}

SkinKey BasePluginEditor::getCurrentSkinKey() const
{
    const auto [theme, name] = currentSkin.get();
    return { theme, name };
}

void BasePluginEditor::initialiseSkins()
{
    skins.scan (plugin.getFolders().getApplicationDataFolder().getChildFile (SkinCatalogue::folderName));
    defaultSkin = skins.chooseDefault (getDefaultThemeName(), getBaseSkinWidth());

    if (skins.find (defaultSkin) < 0)
        showMessage ("Skin error", "Plugin skins not found in directory:\n" + skins.getFolder().getFullPathName()
                                       + "\nPlease reinstall to repair.");
    else
        requestSkin (defaultSkin, false, false);

}

void BasePluginEditor::requestSkin (const SkinKey& key, bool prompt, bool restoring)
{
    if (key.matches (getCurrentSkinKey()))
        return;

    {
        const juce::ScopedLock sl (skinLock);
        requestedSkin.set (key.theme, key.name);
    }

    restoringSkin = restoring;
    promptAfterLoad = prompt;

    // Before the first host window the window itself builds the skin, at once.
    if (openedOnce)
        skinLoadNotification.triggerUpdate();
}

void BasePluginEditor::startSkinLoad (bool inBackground)
{
    skinLoadNotification.cancelPendingUpdate();

    if (presetBrowser != nullptr)
        presetBrowser->close (true);

    // Pop-ups and alerts may point into the skin about to go.
    closeAll();
    guiChangedAlert.reset();
    scaleChangedAlert.reset();
    messageAlert.reset();

    skinLoadStarting();

    skinLoader->setMessage (restoringSkin ? "RESTORING SKIN" : "LOADING SKIN");
    skinLoader->setBounds (getLocalBounds());
    showCentred (this, skinLoader.get());

    const auto [theme, name] = requestedSkin.get();
    const SkinKey key { theme, name };
    skinLoader->start (key, skins.findFile (key), inBackground);
}

void BasePluginEditor::finishSkinLoad (SkinLoader::Result& result)
{
    applySkin (result);
    hideComponent (skinLoader.get());
}

void BasePluginEditor::applySkin (SkinLoader::Result& result)
{
    if (result.skin == nullptr || result.panel == nullptr)
    {
        auto text = result.skin == nullptr ? juce::String ("Internal error.") : result.skin->getErrorText();

        // A package that fails its check or holds no usable description leaves no text of its own.
        if (text.isEmpty())
            text = "Skin could not be read.";

        showMessage ("Skin loading error", text + "\n" + result.file.getFullPathName());
        return;
    }

    previousSkin = getCurrentSkinKey();

    {
        const juce::ScopedLock sl (skinLock);
        currentSkin.set (result.key.theme, result.key.name);
    }

    reserved = {};

    if (auto* display = presetNameDisplay.getComponent())
        display->removeListener (this);

    presetNameDisplay = nullptr;

    if (rootPanel != nullptr)
        removeChildComponent (rootPanel.get());

    applyGuiTheme (result.key.theme);

    // The old panel goes before the skin its widgets were made from.
    rootPanel = std::move (result.panel);
    skin = std::move (result.skin);
    addChildComponent (*rootPanel, 0);

    const auto baseWidth = getBaseSkinWidth();
    setScale (baseWidth > 0 ? (float) rootPanel->getWidth() / (float) baseWidth : 1.0f);
    aboutWindowBounds = juce::Rectangle<float> (0.0f, 0.0f, (float) aboutWindowWidth * getScale(),
                                                (float) aboutWindowHeight * getScale()).getSmallestIntegerContainer();

    rootPanel->addControllerListener (this);
    rootPanel->addMouseListener (this, true);

    if (rootPanel->getWidth() < 1 || rootPanel->getHeight() < 1)
        setSize (defaultWidth, defaultHeight);
    else
        setSize (rootPanel->getWidth(), rootPanel->getHeight());

    findReservedWidgets (*skin);
    skinComponentsBound (*skin, result.key.name, result.key.theme);

    rootPanel->setVisible (true);
    skinApplied();
    sendLookAndFeelChange();

    if (promptAfterLoad)
    {
        promptAfterLoad = false;
        skinChangedAlertNotification.triggerUpdate();
    }
}

void BasePluginEditor::applyGuiTheme (const juce::String& skinTheme)
{
    juce::String guiTheme;
    const auto map = getGuiThemeMap();

    for (const auto& child : map)
        if (juce::StringArray::fromTokens (child.getProperty (pluginThemesProperty).toString(), "|", {}).contains (skinTheme))
            guiTheme = child.getType().toString();

    auto& theme = lookAndFeel.getTheme();

    if (guiTheme.equalsIgnoreCase (theme.getName()))
        return;

    if (guiTheme.equalsIgnoreCase ("Light"))
        guiTheme = "Light";
    else if (guiTheme.equalsIgnoreCase ("Dark"))
        guiTheme = "Dark";

    theme.selectTheme (guiTheme);
}

void BasePluginEditor::findReservedWidgets (Skin& skinToSearch)
{
    reserved.settings = skinToSearch.findComponentByName ("Settings");
    reserved.presetName = skinToSearch.findComponentByName ("PresetName");
    reserved.presetPrevious = skinToSearch.findComponentByName ("PresetPrevious");
    reserved.presetNext = skinToSearch.findComponentByName ("PresetNext");
    reserved.presetSave = skinToSearch.findComponentByName ("PresetSave");

    presetNameDisplay = dynamic_cast<PresetNameDisplay*> (reserved.presetName);

    if (auto* display = presetNameDisplay.getComponent())
    {
        display->addListener (this);
        display->actionMask |= PresetNameDisplay::initAction | PresetNameDisplay::reloadAction;

        // Shift- or right-click on an arrow: the pop-up of the parameter the arrow stands for.
        const auto popupFor = [this] (int index)
        {
            return [this, index] { openParameterInfo (plugin.getParameterManager().getParameter (index), presetNameDisplay.getComponent()); };
        };

        display->onPreviousArrowAltClick = popupFor (ParameterManager::presetPreviousIndex);
        display->onNextArrowAltClick = popupFor (ParameterManager::presetNextIndex);
    }
}

void BasePluginEditor::showMessage (const juce::String& title, const juce::String& text)
{
    messageAlert.reset();
    messageAlert = Orv::AlertWindow::showMessage (*this, title, text);
}

void BasePluginEditor::showSkinChangedAlert()
{
    guiChangedAlert.reset();
    guiChangedAlert = std::make_unique<Orv::TimeLimitedAlert> (this, "GUI was changed",
                                                               juce::String (keepSettingsQuestion) + "Previous ones will be restored in");
}

void BasePluginEditor::alertWindowClosed (Orv::AlertWindow* alert, int code)
{
    if (alert == nullptr)
        return;

    if (alert == guiChangedAlert.get())
    {
        guiChangedAlert.reset();

        if (code == Orv::AlertWindow::cancel)
            requestSkin (previousSkin, false, true);
        else if (code == Orv::AlertWindow::ok)
            notifyHostOfStateChange();
    }
    else if (alert == scaleChangedAlert.get())
    {
        scaleChangedAlert.reset();

        if (code == Orv::AlertWindow::cancel)
        {
            const auto reverted = clampSystemScale (previousSystemScale);

            if (reverted != systemScale.load())
            {
                previousSystemScale = systemScale.exchange (reverted);
                applyScaleTransform();
            }
        }
        else if (code == Orv::AlertWindow::ok)
        {
            notifyHostOfStateChange();
        }
    }
    else if (alert == messageAlert.get())
    {
        messageAlert.reset();
    }
    else if (alert == overwriteAlert.get())
    {
        overwriteAlert.reset();
        const auto target = std::exchange (overwriteTarget, {});
        const auto bytes = std::exchange (overwriteBytes, {});

        if (code == Orv::AlertWindow::overwrite)
            reportUnlessWritten (target, bytes);
    }
    else
    {
        answerDefaultStateAlert (alert, code);
    }
}

//==============================================================================
void BasePluginEditor::setSystemScale (float scale)
{
    const auto clamped = clampSystemScale (scale);

    if (clamped == systemScale.load())
        return;

    previousSystemScale = systemScale.exchange (clamped);

    if (plugin.getHostEnvironment().isAAX())
        return;

    applyScaleTransform();
    scaleChangedAlert.reset();
    scaleChangedAlert = std::make_unique<Orv::TimeLimitedAlert> (this, "System scale was changed",
                                                                 juce::String (keepSettingsQuestion) + "Previous scale will be restored in");
}

void BasePluginEditor::applyScaleTransform()
{
    // An AAX host sizes its window from the editor's own size.
    if (plugin.getHostEnvironment().isAAX())
        return;

    setTransform (juce::AffineTransform::scale (1.0f / systemScale.load()));
}

//==============================================================================
bool BasePluginEditor::isStateElement (const juce::XmlElement* element)
{
    return element != nullptr && element->getTagName().equalsIgnoreCase (stateTagName);
}

std::unique_ptr<juce::XmlElement> BasePluginEditor::createStateXml (bool forUserDefaultState)
{
    juce::ignoreUnused (forUserDefaultState);

    auto element = std::make_unique<juce::XmlElement> (stateTagName);
    element->setAttribute (systemScaleAttribute, (double) systemScale.load());

    const auto [theme, name] = requestedSkin.get();
    auto* skinElement = element->createNewChildElement (skinTag);
    skinElement->setAttribute (themeAttribute, theme);
    skinElement->setAttribute (nameAttribute, name);

    if (auto parameters = plugin.createFlaggedParametersXml (BasePlugin::editorContentType))
        element->addChildElement (parameters.release());

    // The browsers themselves can only be asked on the message thread; elsewhere their view
    // state as last kept.
    if (juce::MessageManager::existsAndIsCurrentThread())
        storeBrowsersState();

    {
        const juce::ScopedLock sl (browsersStateLock);

        if (browsersState != nullptr)
            element->addChildElement (new juce::XmlElement (*browsersState));
    }

    return element;
}

std::optional<SkinKey> BasePluginEditor::resolveStateSkin (const juce::XmlElement& element) const
{
    const auto* skinElement = findFirstChildIgnoringCase (element, skinTag);

    if (skinElement == nullptr)
        return std::nullopt;

    const auto name = skinElement->getStringAttribute (nameAttribute);
    const auto theme = skinElement->hasAttribute (themeAttribute.toString()) ? skinElement->getStringAttribute (themeAttribute)
                                                                             : getDefaultThemeName();

    // A theme no longer installed falls back to the default theme's skin of that name.
    for (const auto& key : { SkinKey::make (theme, name), SkinKey::make (getDefaultThemeName(), name) })
        if (SkinCatalogue::isWellFormed (key) && skins.find (key) >= 0)
            return key;

    return std::nullopt;
}

void BasePluginEditor::restoreStateXml (const juce::XmlElement* element)
{
    if (! isStateElement (element))
        return;

    const auto scale = (float) SafeXml::getFiniteAttribute (*element, systemScaleAttribute, 1.0, minSystemScale, maxSystemScale);
    const auto scaleBefore = systemScale.exchange (scale);

    // The skin list is filled at set-up and only read afterwards, so any thread may look in it.
    // The request itself is recorded at once, so that a save right after sees it.
    if (const auto key = resolveStateSkin (*element); key.has_value() && ! key->matches (getCurrentSkinKey()))
    {
        const juce::ScopedLock sl (skinLock);
        requestedSkin.set (key->theme, key->name);
    }

    // Parameters are safe to write from any thread.
    plugin.applyPresetXml (findFirstChildIgnoringCase (*element, presetTag), BasePlugin::editorContentType);

    // Only what the message thread applies is copied, and of the browsers only what they can take.
    auto copy = std::make_unique<juce::XmlElement> (element->getTagName());

    if (const auto* skinElement = findFirstChildIgnoringCase (*element, skinTag))
        copy->addChildElement (new juce::XmlElement (*skinElement));

    // Kept at once, so that a save before the browsers take it writes it back.
    if (const auto* browsers = findFirstChildIgnoringCase (*element, browsersTag))
    {
        auto bounded = boundedBrowsersCopy (*browsers);
        copy->addChildElement (new juce::XmlElement (*bounded));
        const juce::ScopedLock sl (browsersStateLock);
        std::swap (browsersState, bounded);
    }

    // The value to go back to belongs to the message thread; elsewhere it is left as it was.
    if (scale != scaleBefore && juce::MessageManager::existsAndIsCurrentThread())
        previousSystemScale = scaleBefore;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyRestoredState (*copy);
        return;
    }

    {
        const juce::ScopedLock sl (pendingStateLock);
        pendingState = std::move (copy);
    }

    pendingStateNotification.triggerUpdate();
}

void BasePluginEditor::applyPendingState()
{
    std::unique_ptr<juce::XmlElement> element;

    {
        const juce::ScopedLock sl (pendingStateLock);
        element = std::move (pendingState);
    }

    if (element != nullptr)
        applyRestoredState (*element);
}

void BasePluginEditor::applyRestoredState (const juce::XmlElement& element)
{
    applyScaleTransform();

    if (const auto key = resolveStateSkin (element))
        requestSkin (*key, false, false);

    if (const auto* browsers = findFirstChildIgnoringCase (element, browsersTag))
    {
        restoreBrowsersState (juce::ValueTree::fromXml (*browsers));
        storeBrowsersState();
    }

    stateRestored();
}

//==============================================================================
ContentBrowser* BasePluginEditor::getContentBrowser (int contentKind)
{
    juce::ignoreUnused (contentKind);
    return presetBrowser.get();
}

juce::Array<ContentBrowser*> BasePluginEditor::getBrowsers()
{
    juce::Array<ContentBrowser*> browsers;

    // In kind order; a browser serving several kinds once.
    for (int kind = 0; kind < plugin.getNumContentTypes(); ++kind)
        if (auto* browser = getContentBrowser (kind))
            browsers.addIfNotAlreadyThere (browser);

    return browsers;
}

void BasePluginEditor::contentSourceRemoving (ContentSource* source)
{
    for (auto* browser : getBrowsers())
        browser->sourcesManager.forgetSource (source);
}

bool BasePluginEditor::isAnyBrowserShowing()
{
    const auto browsers = getBrowsers();
    return std::any_of (browsers.begin(), browsers.end(), [] (auto* browser) { return browser->isVisible(); });
}

juce::ValueTree BasePluginEditor::createBrowsersState()
{
    juce::ValueTree tree (browsersTag);

    for (auto* browser : getBrowsers())
        tree.appendChild (browser->getState(), nullptr);

    return tree;
}

void BasePluginEditor::restoreBrowsersState (const juce::ValueTree& tree)
{
    if (! tree.isValid() || tree.getType().toString() != browsersTag)
        return;

    // A browser's state would only be replaced by a later one naming the same kind, and applying
    // one refreshes the browser's results: each browser takes its last state, once.
    juce::Array<ContentBrowser*> order;
    std::map<ContentBrowser*, juce::ValueTree> chosen;

    for (int i = 0; i < juce::jmin (tree.getNumChildren(), maxBrowserStates); ++i)
    {
        const auto child = tree.getChild (i);
        const auto kind = plugin.getContentTypeIndex (child.getProperty (nameAttribute).toString());

        // Each browser ignores a state that names another kind.
        if (auto* browser = getContentBrowser (kind))
        {
            if (chosen.count (browser) == 0)
                order.add (browser);

            chosen[browser] = child;
        }
    }

    for (auto* browser : order)
        browser->setState (chosen[browser]);
}

void BasePluginEditor::storeBrowsersState()
{
    ticksSinceBrowsersStored = 0;

    const auto tree = createBrowsersState();

    // Without any browser, what a restored state held is kept as it came.
    if (tree.getNumChildren() == 0)
        return;

    auto xml = tree.createXml();
    const juce::ScopedLock sl (browsersStateLock);
    std::swap (browsersState, xml);
}

//==============================================================================
void BasePluginEditor::makeBrowsers()
{
    if (browsersMade)
        return;

    browsersMade = true;

    if (plugin.hasPresets())
        createPresetBrowser();

    initialiseBrowsers();

    // What a restored state asked of them before they existed.
    std::unique_ptr<juce::XmlElement> kept;

    {
        const juce::ScopedLock sl (browsersStateLock);

        if (browsersState != nullptr)
            kept = std::make_unique<juce::XmlElement> (*browsersState);
    }

    // Made after the editor's look was given out.
    for (auto* browser : getBrowsers())
        browser->sendLookAndFeelChange();

    if (kept != nullptr)
        restoreBrowsersState (juce::ValueTree::fromXml (*kept));

    // What was loaded before the browsers existed.
    for (int kind = 0; kind < plugin.getNumContentTypes(); ++kind)
        showLoadedItem (kind);

    storeBrowsersState();
}

void BasePluginEditor::releaseBrowsersIfUnused()
{
    if (! browsersMade || isVisible() || getNumEntries() > 0)
        return;

    const auto browsers = getBrowsers();

    if (std::any_of (browsers.begin(), browsers.end(), [] (auto* browser) { return browser->isInUse(); }))
        return;

    storeBrowsersState();
    releaseBrowsers();
    presetBrowser.reset();
    browsersMade = false;
}

ContentBrowser* BasePluginEditor::getPresetBrowser()
{
    makeBrowsers();
    return presetBrowser.get();
}

void BasePluginEditor::createPresetBrowser()
{
    presetBrowser = std::make_unique<ContentBrowser> (plugin, 0, "main", "preset", "presets");
    addChildComponent (*presetBrowser);
    presetBrowser->toFront (false);
    presetBrowser->setSize ((int) (getWidth() * 0.9), (int) (getHeight() * 0.9));

    presetBrowser->onOpen = [this] (ContentBrowser&) { presetBrowserOpened(); };
    presetBrowser->onClose = [this] (ContentBrowser&, bool accepted) { presetBrowserClosed (accepted); };
    presetBrowser->onContentChanged = [this] (ContentBrowserActions&) { notifyHostOfStateChange(); };
}

void BasePluginEditor::presetBrowserOpened()
{
    browserStartPreset.clear();
    plugin.capturePreset (&browserStartPreset, 0);
}

void BasePluginEditor::presetBrowserClosed (bool accepted)
{
    if (! accepted)
    {
        restoreCapturedContent (browserStartPreset, 0);
        browserStartPreset.clear();
    }

    storeBrowsersState();
}

void BasePluginEditor::restoreCapturedContent (Preset& captured, int contentKind)
{
    plugin.beginContentChange (contentKind);
    plugin.loadContentItem (&captured, contentKind);
    plugin.endContentChange (&captured, contentKind, true);
}

void BasePluginEditor::presetBrowserAction (int action)
{
    auto* browser = getPresetBrowser();

    if (browser == nullptr)
        return;

    switch (action)
    {
        case PresetNameDisplay::previousAction:  browser->selectPreviousItem(); break;
        case PresetNameDisplay::nextAction:      browser->selectNextItem(); break;
        case PresetNameDisplay::saveAction:      browser->askSaveName (plugin.getContentNameText (0)); break;

        case PresetNameDisplay::nameClickAction:
            if (browser->isVisible())
                browser->close (true);
            else
                browser->open (true, this);
            break;

        default:
            break;
    }
}

void BasePluginEditor::showLoadedItem (int contentKind)
{
    auto* browser = getContentBrowser (contentKind);

    if (browser == nullptr || browser->getContentKind() != contentKind)
        return;

    auto& list = browser->resultsList;
    auto name = plugin.getContentNameText (contentKind);

    if (name.startsWithChar ('*'))
        name = name.substring (1);

    // The browser's own choice stays, with whatever else the user selected along with it (the
    // same name may also be in another source).
    if (const auto* current = list.getCurrentItem(); current != nullptr && name.isNotEmpty() && current->name == name)
        return;

    if (auto* item = name.isNotEmpty() ? plugin.findContentItem (name, contentKind) : nullptr)
    {
        list.selectItem (item, true, false);
        list.ensureCurrentVisible();
        return;
    }

    // Loaded from outside the lists (a host's state, the initial preset): no item is marked.
    list.clearSelection();
    browser->itemInfo.showItems (nullptr, {});
}

void BasePluginEditor::presetBrowserInitLoaded()
{
    if (presetBrowser == nullptr)
        return;

    auto& list = presetBrowser->resultsList;
    list.clearSelection();
    presetBrowser->itemInfo.showItems (nullptr, {});

    if (list.onSelectionChanged)
        list.onSelectionChanged();

    // Init on the item already loaded, unchanged, loads nothing and so sends no change notice:
    // the list marks it again here.
    showLoadedItem (presetBrowser->getContentKind());
}

//==============================================================================
juce::Component* BasePluginEditor::showPopupAt (std::unique_ptr<juce::Component> popup, juce::Component* anchor,
                                                int popupJustification, int anchorJustification, juce::Point<int> offset)
{
    auto* shown = popups.add (std::move (popup));
    showAt (this, shown, anchor, popupJustification, anchorJustification, offset);
    return shown;
}

juce::Component* BasePluginEditor::showPopupCentred (std::unique_ptr<juce::Component> popup)
{
    auto* shown = popups.add (std::move (popup));
    showCentred (this, shown);
    return shown;
}

void BasePluginEditor::frontWindowClosed (juce::Component* closed, juce::Component*)
{
    if (closed != nullptr && closed == parameterInfo.getComponent())
    {
        parameterInfoExpanded = parameterInfo->isExpanded();
        parameterInfo = nullptr;
        plugin.getMidiControl().cancelLearn();
    }

    // Deleted later: the pop-up may be inside one of its own callbacks.
    popups.retire (closed);
}

void BasePluginEditor::openParameterInfo (Parameter* parameter, juce::Component* anchor)
{
    if (anchor == nullptr || parameter == nullptr)
        return;

    popupAnchor = anchor;
    plugin.getMidiControl().cancelLearn();

    if (auto* open = parameterInfo.getComponent())
    {
        parameterInfoExpanded = open->isExpanded();

        if (! hideComponent (open))
            popups.retire (open);

        parameterInfo = nullptr;
    }

    auto info = std::make_unique<ParameterInfo> (plugin, *parameter, parameterInfoExpanded);
    info->setTransform (juce::AffineTransform::scale (getScale()));
    info->addListener (this);
    parameterInfo = info.get();
    popups.add (std::move (info));
    showParameterPopup (parameterInfo.getComponent());
}

juce::String BasePluginEditor::getParameterValueText (Parameter* parameter) const
{
    return parameter != nullptr ? parameter->getFormattedText() : juce::String();
}

void BasePluginEditor::showParameterTooltip (Parameter& parameter, juce::Component& control)
{
    popupAnchor = &control;

    if (auto* old = parameterTooltip.getComponent())
    {
        hideComponent (old);
        popups.retire (old);
    }

    auto tooltip = std::make_unique<ParameterTooltip> (*this, parameter, control);
    auto* shown = static_cast<ParameterTooltip*> (popups.add (std::move (tooltip)));
    parameterTooltip = shown;

    // Called from inside the tooltip: it is deleted at the next message-loop pass.
    shown->onGestureEnd = [this, shown]
    {
        popups.retire (shown);

        if (parameterTooltip.getComponent() == shown)
            parameterTooltip = nullptr;
    };

    shown->place();
}

void BasePluginEditor::showParameterPopup (juce::Component* popup)
{
    auto* anchor = popupAnchor.getComponent();

    if (popup == nullptr || anchor == nullptr)
        return;

    const auto limit = rootPanel != nullptr ? rootPanel->getWidth() : getWidth();
    const auto anchorArea = getLocalArea (anchor, anchor->getLocalBounds());
    const auto width = juce::roundToInt ((float) popup->getWidth() * getScale());

    if (anchorArea.getRight() + width < limit)
        showComponent (this, popup, anchor, juce::Justification::centredLeft, juce::Justification::centredRight, { 5, 0 }, transientMode);
    else
        showComponent (this, popup, anchor, juce::Justification::centredRight, juce::Justification::centredLeft, { -5, 0 }, transientMode);
}

void BasePluginEditor::hideParameterPopup (juce::Component* popup)
{
    hideComponent (popup);
}

//==============================================================================
void BasePluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

//==============================================================================
void BasePluginEditor::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    const auto index = parameter->getIndex();

    if (liesInContentRanges (plugin, 0, index))
        notifyHostOfStateChange();

    if (liesInContentRanges (plugin, 29, index) || liesInContentRanges (plugin, 30, index))
        notifyHostOfStateChange();

    if (index == BasePlugin::realtimeQualityIndex || index == BasePlugin::offlineQualityIndex)
        notifyHostOfStateChange();
}

void BasePluginEditor::momentaryParameterSwitchedOn (Parameter& parameter)
{
    // Dropped like every other notice while a skin loads.
    if (isLoadingSkin())
        return;

    if (parameter.getIndex() == ParameterManager::aboutIndex)
    {
        parameter.setBoolValue (false, true);
        showAboutWindow();
        return;
    }

    // These stay on: whoever pulsed them sets them off again.
    if (const auto action = presetActionFor (parameter.getIndex()); action != 0)
    {
        presetNameAction (presetNameDisplay.getComponent(), action);
        releaseBrowsersAfterHiddenUse();
    }
}

void BasePluginEditor::releaseBrowsersAfterHiddenUse()
{
    // Hiding released them before; nothing else would until the editor is shown and hidden again.
    if (! isVisible())
        browsersRelease.triggerUpdate();
}

void BasePluginEditor::presetNameAction (PresetNameDisplay* display, int action)
{
    if (display != presetNameDisplay.getComponent())
        return;

    switch (action)
    {
        case PresetNameDisplay::previousAction:
        case PresetNameDisplay::nextAction:
        case PresetNameDisplay::nameClickAction:
        case PresetNameDisplay::saveAction:
            presetBrowserAction (action);
            break;

        case PresetNameDisplay::initAction:
            if (auto* factory = plugin.getFactoryContent (0); factory != nullptr && factory->loadItemByName (plugin.getDefaultPresetName (0)))
                presetBrowserInitLoaded();
            break;

        case PresetNameDisplay::reloadAction:
            plugin.reloadCurrentContent (0);
            break;

        default:
            break;
    }
}

//==============================================================================
bool BasePluginEditor::isInsideSkin (const juce::Component* component) const
{
    return component != nullptr && rootPanel != nullptr && rootPanel->isParentOf (component);
}

void BasePluginEditor::mouseEnter (const juce::MouseEvent& event)
{
    showSettingsHover (event, true);
}

void BasePluginEditor::mouseExit (const juce::MouseEvent& event)
{
    showSettingsHover (event, false);
}

void BasePluginEditor::showSettingsHover (const juce::MouseEvent& event, bool over)
{
    if (event.eventComponent == nullptr || event.eventComponent != reserved.settings)
        return;

    if (auto* animation = dynamic_cast<ImageStripComponent*> (event.eventComponent))
    {
        // setFrame repaints only when the frame changes.
        animation->setFrame (over && animation->getNumFrames() >= 2 ? 1 : 0);
    }
}

void BasePluginEditor::mouseDown (const juce::MouseEvent& event)
{
    // Nothing in the editor takes the keys, so a click would leave them with whatever in the
    // window around it had them (the Standalone's "Settings..." button, which Return would press).
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && focused != this && ! isParentOf (focused) && focused->getTopLevelComponent() == getTopLevelComponent())
        focused->giveAwayKeyboardFocus();

    if (event.eventComponent != nullptr && event.eventComponent == reserved.settings)
    {
        showMainMenu();
        return;
    }

    if (! isInsideSkin (event.eventComponent))
        return;

    if (event.mods.isLeftButtonDown())
    {
        if (event.mods.isShiftDown())
        {
            revertParameterToPreset (event, true);
        }
        else if (const auto* controller = dynamic_cast<ParameterController*> (event.eventComponent))
        {
            if (auto* parameter = controller->getParameter(); parameter != nullptr && plugin.getParameterManager().isFloatParameter (parameter))
                showParameterTooltip (*parameter, *event.eventComponent);
        }

        return;
    }

    if (! event.mods.isRightButtonDown())
        return;

    const auto* controller = dynamic_cast<ParameterController*> (event.eventComponent);
    auto* parameter = controller != nullptr ? controller->getParameter() : nullptr;
    const auto& manager = plugin.getParameterManager();

    if (parameter == nullptr || dynamic_cast<StringParameter*> (parameter) != nullptr || ! manager.isMidiAssignable (parameter))
        return;

    if (auto* open = parameterInfo.getComponent(); open != nullptr && &open->getShownParameter() == parameter)
        return;

    openParameterInfo (parameter, event.eventComponent);
}

void BasePluginEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    auto* control = event.eventComponent;

    if (! event.mods.isLeftButtonDown() || ! isInsideSkin (control))
        return;

    // Switches, buttons and displays use a double click as two clicks.
    if (dynamic_cast<ImgSwitch*> (control) != nullptr || dynamic_cast<TextDisplay*> (control) != nullptr
        || dynamic_cast<PresetNameDisplay*> (control) != nullptr || dynamic_cast<EnumDisplay*> (control) != nullptr
        || dynamic_cast<ImgButton*> (control) != nullptr)
        return;

    revertParameterToPreset (event, false);
}

void BasePluginEditor::revertParameterToPreset (const juce::MouseEvent& event, bool force)
{
    auto* controller = dynamic_cast<ParameterController*> (event.eventComponent);

    if (controller == nullptr || (! force && ! controller->doubleClickReverts))
        return;

    auto* parameter = controller->getParameter();

    if (parameter == nullptr)
        return;

    plugin.reloadParameterFromPreset (parameter->getIndex());
    parameterReverted (parameter);
}
