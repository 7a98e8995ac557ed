/*
 * Provides the base behaviour of the effect cores: empty processing hooks, two atomic meter levels
 * that processing stores and other threads read, and one shared table that maps sample values to
 * meter height through MeterLaw.
 */
#include "effect/QuillstoneEffectCore.h"

#include "effect/MeterLaw.h"
#include "framework/core/BasePlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

QuillstoneEffectCore::QuillstoneEffectCore (BasePlugin& p)
    : BasePluginCore (p),
      plugin (p),
      constants (p.getSampleRateConstants())
{
    // Built here, on the creating thread, so the audio thread never runs its one-time set-up.
    (void) getMeterCurve();

    // The meters sit at the bottom until a core publishes levels.
    for (auto& level : meterLevels)
        level.store (0.0f);
}

void QuillstoneEffectCore::tempoChanged (double) {}
void QuillstoneEffectCore::positionChanged (double) {}
void QuillstoneEffectCore::processStereo (const float*, const float*, float*, float*, int, bool) {}
void QuillstoneEffectCore::processMono (float*, int, bool) {}

float QuillstoneEffectCore::getMeterLevel (int side) const noexcept
{
    // Any side but 0 reads the right level, so the index never leaves the array.
    return meterLevels[side == 0 ? 0u : 1u].load (std::memory_order_relaxed);
}

void QuillstoneEffectCore::publishMeterLevels (float left, float right) noexcept
{
    // The stores are relaxed and independent, so a reader may briefly see a new left level with an
    // old right one.
    meterLevels[0].store (left, std::memory_order_relaxed);
    meterLevels[1].store (right, std::memory_order_relaxed);
}

const QuillstoneEffectCore::MeterCurve& QuillstoneEffectCore::getMeterCurve()
{
    // C++ initialises this static once even with concurrent callers.
    static const MeterCurve curve = []
    {
        MeterCurve c {};

        for (int i = 0; i < meterCurveSize; ++i)
            c[(std::size_t) i] = MeterLaw::proportionOfAmplitude ((i - 200) / 100.0);

        return c;
    }();

    return curve;
}
