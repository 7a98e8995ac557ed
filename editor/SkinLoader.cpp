#include "editor/SkinLoader.h"

#include "framework/core/MessageThreadLock.h"
#include "gui/skin/PackageSkin.h"
#include "gui/skin/Panel.h"

namespace
{
    constexpr juce::uint8 overlayAlpha = 166;
    constexpr float messageHeightRatio = 0.05f;

    /** Widgets may use their skin until they are gone: the panel goes first. */
    void release (SkinLoader::Result& result)
    {
        result.panel.reset();
        result.skin.reset();
        result = {};
    }
}

SkinLoader::SkinLoader (ParameterManager& managerToUse, const juce::RSAKey& keyToUse, Finished finished)
    : juce::Thread ("SkinLoader"),
      manager (managerToUse),
      publicKey (keyToUse),
      onFinished (std::move (finished))
{
    setInterceptsMouseClicks (true, false);
}

SkinLoader::~SkinLoader()
{
    stopTimer();
    // The thread gives up waiting for the message-manager lock once told to stop; the build
    // itself runs while this (message) thread is held, so it cannot be in progress here.
    signalThreadShouldExit();
    stopThread (stopTimeoutMs);
}

void SkinLoader::start (const SkinKey& keyToLoad, const juce::File& file, bool inBackground)
{
    key = keyToLoad;
    skinFile = file;
    loadingFlag = 0;
    started = false;

    if (inBackground)
    {
        startTimer (timerIntervalMs);
        return;
    }

    auto built = build (manager, publicKey, key, skinFile);
    release (result);
    result = std::move (built);
    finish();
}

void SkinLoader::setMessage (const juce::String& text)
{
    message = text;
    repaint();
}

SkinLoader::Result SkinLoader::build (ParameterManager& manager, const juce::RSAKey& publicKey,
                                      const SkinKey& key, const juce::File& file)
{
    Result built;
    built.key = key;
    built.file = file;
    built.skin = std::make_unique<PackageSkin> (manager, file, publicKey);

    const auto description = built.skin->loadDescription ({});
    auto root = built.skin->createComponent (findPanelDescription (description));

    if (auto* panel = dynamic_cast<Panel*> (root.get()))
    {
        root.release();
        built.panel.reset (panel);
    }

    return built;
}

void SkinLoader::run()
{
    const MessageThreadLock lock (this);

    if (! lock.lockWasGained() || threadShouldExit())
        return;

    auto built = build (manager, publicKey, key, skinFile);
    release (result);
    result = std::move (built);
    doneFlag = 1;
}

void SkinLoader::timerCallback()
{
    if (! started)
    {
        // The thread of the load before may still be on its way out; starting it now would
        // be ignored and this load would never end.
        if (isThreadRunning())
            return;

        started = true;
        loadingFlag = 1;
        doneFlag = 0;
        startThread();
    }

    if (doneFlag.exchange (0) == 1)
    {
        stopTimer();
        finish();
        return;
    }

    repaint();
}

void SkinLoader::finish()
{
    onFinished (result);
    release (result);
    loadingFlag = 0;
}

void SkinLoader::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (overlayAlpha));
    g.setColour (juce::Colours::white);
    g.setFont (g.getCurrentFont().boldened().withHeight ((float) getWidth() * messageHeightRatio));
    g.drawText (message, getLocalBounds(), juce::Justification::centred, true);
}

void SkinLoader::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());

    repaint();
}
