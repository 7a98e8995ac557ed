#pragma once

#include "framework/core/BasePluginCore.h"
#include "framework/core/SampleRateConstants.h"

#include <array>
#include <atomic>

/**
    The product-line layer of the maker's effect cores: it knows its plug-in and the plug-in's
    sample-rate constants, publishes a left and a right level for the editor's meters, and adds
    the processing hooks the product-line plug-in calls. Every hook is empty here; a product
    overrides the ones it needs.

    Threads: the hooks run under the plug-in's core lock, like parameterChanged. The meter levels
    are the only state another thread reads (the editor's timer), through atomics.
*/
class QuillstoneEffectCore : public BasePluginCore
{
public:
    static constexpr int meterCurveSize = 400;
    using MeterCurve = std::array<double, meterCurveSize>;

    explicit QuillstoneEffectCore (BasePlugin& plugin);

    virtual void reservedHook1() {}
    /** The host's tempo, each block it reports one. */
    virtual void tempoChanged (double beatsPerMinute);
    /** The host's position in quarter notes, each block while it plays. */
    virtual void positionChanged (double quarterNotes);
    virtual void reservedHook2() {}
    /** One piece of a block. inL may be outL and inR may be outR (the host's buffer in place); a
        mono input passes its one channel as both inputs. */
    virtual void processStereo (const float* inL, const float* inR, float* outL, float* outR, int numSamples, bool bypassed);
    virtual void reservedHook3() {}
    virtual void processMono (float* buffer, int numSamples, bool bypassed);
    virtual void reservedHook4() {}
    virtual void reservedHook5() {}
    [[nodiscard]] virtual int reservedQuery() const                 { return 0; }
    virtual void reservedHook6() {}
    virtual void reservedHook7() {}
    virtual void reservedHook8() {}

    /** Any thread: the published level of a side (0 left, 1 right), 0..1 on the meter curve. */
    [[nodiscard]] float getMeterLevel (int side) const noexcept;

    /** Level shown for a sample value, on the meter law (MeterLaw.h): 0 below about -24 dB,
        0.8 at full scale, 1 from about +6 dB. Entry i stands for the sample value (i - 200) / 100.
        Built once, shared by every core. */
    [[nodiscard]] static const MeterCurve& getMeterCurve();

protected:
    [[nodiscard]] BasePlugin& getPlugin() const noexcept                        { return plugin; }
    [[nodiscard]] const SampleRateConstants& getConstants() const noexcept      { return constants; }

    void publishMeterLevels (float left, float right) noexcept;

private:
    BasePlugin& plugin;
    const SampleRateConstants& constants;
    std::array<std::atomic<float>, 2> meterLevels {};
};
