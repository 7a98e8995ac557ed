#pragma once

#include <juce_core/juce_core.h>

class BasePlugin;
class Parameter;
class ParameterManager;

/** Base of a product's audio-processing core. The product creates and owns it; the plug-in base
    reaches it through BasePlugin::getCore.

    Threads: parameterChanged, beginContentChange and endContentChange are called under the
    plug-in's core lock, the lock the core's own processing runs under. prepare is called without
    it (hosts never prepare while processing); pushAllParameters runs at set-up, before any audio. */
class BasePluginCore
{
public:
    using IndexRanges = juce::Array<juce::Range<int>>;

    explicit BasePluginCore (BasePlugin& plugin);
    virtual ~BasePluginCore() = default;

    BasePluginCore (const BasePluginCore&) = delete;
    BasePluginCore& operator= (const BasePluginCore&) = delete;

    /** Both are true at the first preparation and the first after a release, when the core
        starts from silence as a new one does. */
    virtual void prepare (bool rateChanged, bool blockSizeChanged);
    virtual void parameterChanged (Parameter* parameter);
    virtual void beginContentChange (int contentType);
    virtual void endContentChange (int contentType);
    virtual void beginParameterUpdate();
    virtual void endParameterUpdate();
    /** The ranges pushAllParameters walks; empty means every parameter of the manager. */
    [[nodiscard]] virtual IndexRanges getParameterRanges() const;
    [[nodiscard]] virtual bool skipsParameterPush() const;

    /** Hands every parameter to parameterChanged between one begin and one end of a bulk update. */
    void pushAllParameters();

protected:
    ParameterManager& getParameterManager() const noexcept  { return manager; }

private:
    ParameterManager& manager;
};
