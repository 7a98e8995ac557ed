#include "editor/QuillstoneEffectEditor.h"

#include "browser/ContentBrowser.h"
#include "effect/QuillstoneEffect.h"
#include "effect/QuillstoneEffectCore.h"
#include "gui/DesktopWindowFrame.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/PresetNameDisplay.h"

QuillstoneEffectEditor::QuillstoneEffectEditor (QuillstoneEffect& effectToUse)
    : BasePluginEditor (effectToUse),
      effect (effectToUse)
{
}

QuillstoneEffectEditor::~QuillstoneEffectEditor() = default;

float QuillstoneEffectEditor::getShownLevel (int side) const noexcept
{
    return levels[(size_t) juce::jlimit (0, 1, side)];
}

float QuillstoneEffectEditor::fallen (float level) noexcept
{
    if (level > meterFloor)
        return level * meterFall;

    return level > 0.0f ? 0.0f : level;
}

void QuillstoneEffectEditor::timerTick (bool visible)
{
    BasePluginEditor::timerTick (visible);

    // A hidden editor draws nothing; the meters catch up when it shows.
    if (! visible)
        return;

    const auto prepared = effect.isPrepared();
    // The core is made once at set-up and lives as long as the plug-in; its levels are atomics.
    const auto* core = prepared ? dynamic_cast<const QuillstoneEffectCore*> (effect.getCore()) : nullptr;

    for (size_t side = 0; side < levels.size(); ++side)
    {
        if (core != nullptr)
            levels[side] = core->getMeterLevel ((int) side);

        // Repaints only when the frame changes.
        if (meters[side] != nullptr)
            meters[side]->setFrameFromProportion (levels[side]);

        if (! prepared)
            levels[side] = fallen (levels[side]);
    }
}

void QuillstoneEffectEditor::skinComponentsBound (Skin& newSkin, const juce::String& skinName, const juce::String& themeName)
{
    BasePluginEditor::skinComponentsBound (newSkin, skinName, themeName);

    skinHeight = getHeight();
    meters[0] = dynamic_cast<ImgAnim*> (newSkin.findComponentByName ("LeftVUMeter"));
    meters[1] = dynamic_cast<ImgAnim*> (newSkin.findComponentByName ("RightVUMeter"));

    placeBrowser (fittingBrowserHeight());
}

namespace
{
const juce::Displays::Display* displayOf (const juce::Component& component)
{
    return juce::Desktop::getInstance().getDisplays().getDisplayForRect (component.getScreenBounds());
}
} // namespace

juce::TopLevelWindow* QuillstoneEffectEditor::getOwnWindow() const
{
    auto* topLevel = dynamic_cast<juce::TopLevelWindow*> (getTopLevelComponent());
    return topLevel != nullptr && topLevel->isOnDesktop() ? topLevel : nullptr;
}

int QuillstoneEffectEditor::fittingBrowserHeight() const
{
    // Whole rows of 20 pixels and a margin of 10: a skin 600 high gets a panel 610 high.
    const auto wanted = (skinHeight / 20) * 20 + 10;
    const auto* display = displayOf (*this);
    const auto onScreen = getScreenBounds();

    if (display == nullptr || onScreen.getHeight() < 1 || getHeight() < 1)
        return wanted;

    // The window's own title bar and frame take their share of the screen; the editor may be
    // drawn scaled, so screen pixels are turned into editor pixels.
    const auto* topLevel = getTopLevelComponent();
    const auto frame = getOwnWindow() != nullptr ? DesktopWindowFrame::measure (*topLevel).border : DesktopWindowFrame::knownToJuce (*topLevel);
    const auto frameHeight = topLevel->getScreenBounds().getHeight() - onScreen.getHeight() + frame.getTopAndBottom();
    const auto editorPixelsPerScreenPixel = (double) getHeight() / onScreen.getHeight();
    const auto room = (int) ((display->userArea.getHeight() - frameHeight) * editorPixelsPerScreenPixel) - skinHeight;
    const auto minimum = juce::jmin (wanted, juce::roundToInt (minimumBrowserHeight * getScale()));

    return juce::jlimit (minimum, wanted, room);
}

void QuillstoneEffectEditor::placeBrowser (int height)
{
    browserArea = { 0, skinHeight, getWidth(), height };

    // A browser made later is placed when it opens.
    if (auto* browser = getPresetBrowserIfMade())
        setScaledBounds (getScale(), *browser, browserArea.toFloat());
}

void QuillstoneEffectEditor::setHeightInPlace (int height)
{
    if (height == getHeight())
        return;

    if (auto* ownWindow = getOwnWindow())
        ownWindowResizer.resizeKeepingPlace (*ownWindow, [this, height] { setSize (getWidth(), height); });
    else
        setSize (getWidth(), height);
}

void QuillstoneEffectEditor::initialiseBrowsers()
{
    BasePluginEditor::initialiseBrowsers();

    auto* browser = getPresetBrowser();

    if (browser == nullptr)
        return;

    // Made after the skin: it takes its place below it now.
    if (getRootPanel() != nullptr)
        placeBrowser (fittingBrowserHeight());

    browser->onOpen = [this] (ContentBrowser&)
    {
        // The window may have moved to another screen since the skin came.
        placeBrowser (fittingBrowserHeight());

        setHeightInPlace (skinHeight + browserArea.getHeight());

        presetBrowserOpened();
    };

    browser->onClose = [this] (ContentBrowser& closed, bool accepted)
    {
        presetBrowserClosed (accepted);

        // Reopened from within the answer: the panel stays.
        if (closed.isVisible())
            return;

        setHeightInPlace (skinHeight);

        juce::Component::unfocusAllComponents();
    };
}

void QuillstoneEffectEditor::presetBrowserAction (int action)
{
    auto* browser = getPresetBrowser();

    if (action != PresetNameDisplay::nameClickAction || browser == nullptr)
    {
        BasePluginEditor::presetBrowserAction (action);
        return;
    }

    if (browser->isVisible())
        browser->close (true);
    else
        browser->open (false, nullptr);
}
