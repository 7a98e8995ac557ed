/*
 * Runs the delay engine on stereo audio. parameterChanged maps each parameter's value onto stage
 * settings and cached fields. processStereo cuts the call into pieces no longer than the allocated
 * buffers, each either bypassed or sent through processPiece. processPiece gates the work: silent
 * stretches take the idle path, and loud ones run drive, pitch, decimator, feedback filter,
 * pre-delay and the two delay stages in the four work buffers before renderOutput mixes the
 * delayed dry and wet rings. prepare reallocates when the block grows and restarts from silence;
 * startPending makes the next block settle on the values set since then.
 */
#include "effect/VornaxelCore.h"

#include "framework/core/BasePlugin.h"
#include "framework/parameters/Parameter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
    // Indices of the parameter table.
    enum ParameterIndex
    {
        // Indices not listed here reach the switch's default in parameterChanged and change
        // nothing.
        inputGainIndex = 0,
        syncModeIndex = 1,
        pingPongIndex = 2,
        stereoSpreadIndex = 3,
        linkDelayIndex = 10,
        feedbackLeftIndex = 11,
        feedbackRightIndex = 12,
        analogFeedbackIndex = 13,
        phaseLeftIndex = 15,
        phaseRightIndex = 16,
        highPassLeftIndex = 17,
        highPassRightIndex = 18,
        lowPassLeftIndex = 20,
        lowPassRightIndex = 21,
        colourLeftIndex = 23,
        colourRightIndex = 24,
        panLeftIndex = 26,
        panRightIndex = 27,
        mixLeftIndex = 29,
        mixRightIndex = 30,
        outputVolumeIndex = 32,
        decimatorStateIndex = 34,
        decimatorBitsIndex = 35,
        decimatorFrequencyIndex = 36,
        decimatorImagesIndex = 37,
        internalLowPassIndex = 38,
        internalHighPassIndex = 39,
        internalColourIndex = 40,
        pitchStateIndex = 41,
        pitchLeftIndex = 42,
        pitchRightIndex = 43,
        pitchWobbleIndex = 44,
        pitchFadeIndex = 45,
        feedbackFilterStateIndex = 46,
        feedbackFilterFrequencyIndex = 47,
        qualityIndex = 48
    };

    // -96 dB: input or output above it keeps the engine running.
    constexpr float activityThreshold = 1.52587e-5f;
    // The gate's envelopes use the same level as the loudness test, so a side counts as quiet once
    // its envelope has decayed to -96 dB.
    constexpr double envelopeThreshold = (double) activityThreshold;
    // updateEnvelopeDecay scales this by the rate factor. With a factor of 1 the decay is 0.9999
    // per sample, so an envelope falls from 1 to the threshold in about ln(1.52587e-5)/ln(0.9999)
    // ≈ 110,900 samples.
    constexpr double envelopeDecayBase = 1.0e-4;

    // Indexed by the stereo spread item: items 0, 1 and 2 give 0, 10 and 20 ms. Any other item is
    // ignored.
    constexpr std::array<double, 3> spreadSeconds { 0.0, 0.01, 0.02 };
    // Added to baseLatency by getLatencyForQuality, which clamps the quality to draft..ultra
    // before indexing.
    constexpr std::array<int, 4> qualityLatencyOffset { 0, 16, 16, 32 };
    // updateWetDelay adds these two when pitch and decimator are on, giving a wet delay of 0, 1,
    // 23 or 24 samples.
    constexpr int pitchWetDelay = 1;
    constexpr int decimatorWetDelay = 23;

    // Inputs beyond this carry no more information and would let the volume overflow.
    constexpr float largestInput = 1.0e30f;

    // The gate's close is predicted from the envelopes and the timer; rounding in the timer's
    // sum may make it come a little later than the arithmetic says, never earlier.
    constexpr int closePredictionMargin = 4;

    // The pitch fade region is this times the normalised value, so it runs from 0 to one full
    // turn.
    constexpr float twoPi = 6.2831855f;

    // NaN and both infinities become 0, and finite values are clamped, so 3e38 becomes 1e30.
    inline float sanitise (float x) noexcept
    {
        return std::isfinite (x) ? std::clamp (x, -largestInput, largestInput) : 0.0f;
    }

    // Strictly above the threshold. NaN compares false, so it is never loud.
    inline bool isLoud (float x) noexcept
    {
        return std::abs (x) > activityThreshold;
    }

    /** Whether any sample is loud; what sanitise makes silent (NaN, infinities) is not. */
    inline bool anyLoud (const float* left, const float* right, int n) noexcept
    {
        // Bitwise & and | keep the loop free of branches. An infinity fails the <= max test and
        // NaN fails both tests, matching what sanitise turns into 0.
        int loud = 0;

        for (int k = 0; k < n; ++k)
        {
            const auto l = std::abs (left[k]);
            const auto r = std::abs (right[k]);
            loud |= ((l > activityThreshold) & (l <= std::numeric_limits<float>::max()))
                  | ((r > activityThreshold) & (r <= std::numeric_limits<float>::max()));
        }

        return loud != 0;
    }

    // Maps -2.5..2.5 onto curve indices as x·100 + 200: 0 gives 200, 1.0 gives 300, -2.0 gives 0,
    // and -2.5 gives -50, which is clamped to 0.
    inline int meterIndex (float x) noexcept
    {
        // Clamped first, so that huge values and NaN convert to an index without overflow.
        x = std::isnan (x) ? 0.0f : std::clamp (x, -2.5f, 2.5f);
        return std::clamp ((int) (x * 100.0f + 200.0f), 0, QuillstoneEffectCore::meterCurveSize - 1);
    }
}

// Every stage is built from the plugin's constants. The body works out the envelope decay, sizes
// and clears the buffers for initialBlockSize, and settles the smoothers and stages on the values
// as they stand.
VornaxelCore::VornaxelCore (BasePlugin& p)
    : QuillstoneEffectCore (p),
      firstEcho (getConstants()),
      repeats (getConstants()),
      preDelay (getConstants()),
      outputSmoother (getConstants()),
      inputSmoother (getConstants()),
      pitchLeft (getConstants()),
      pitchRight (getConstants()),
      feedbackFilter (getConstants(), 0.0)
{
    updateEnvelopeDecay();
    allocate (initialBlockSize);
    settleOnValuesSet();
}

void VornaxelCore::updateEnvelopeDecay() noexcept
{
    // Clamped at 0, so a rate factor above 1e4 cannot make the decay negative and flip the
    // envelope's sign every sample.
    envelopeDecay = std::max (0.0, 1.0 - (double) getConstants().rateFactorFloat * envelopeDecayBase);
}

int VornaxelCore::getLatencyForQuality (int q) noexcept
{
    // The clamp keeps the index inside the four offsets for any quality value.
    return baseLatency + qualityLatencyOffset[(std::size_t) std::clamp (q, (int) draft, (int) ultra)];
}

//==============================================================================
void VornaxelCore::allocate (int blockSize)
{
    // Counted only once every buffer has it: an allocation that fails half way is made again.
    allocatedBlockSize = 0;

    // Every work buffer holds a whole piece. processStereo never hands a piece longer than
    // allocatedBlockSize to the stages.
    for (auto* buffer : { &work0, &work1, &work2, &work3 })
        buffer->assign ((std::size_t) blockSize, 0.0f);

    // One flag byte per sample of a piece: bit 1 for left and bit 2 for right. markLoudFeedback
    // writes them and renderOutput reads them.
    loudFeedback.assign ((std::size_t) blockSize, 0);
    allocatedBlockSize = blockSize;
    // Any reallocation also empties the rings, so delayed dry and wet samples held before it are
    // lost.
    clearRingsAndBuffers();
}

void VornaxelCore::clearRingsAndBuffers() noexcept
{
    // Each ring holds twice its size: every write goes to i and i + size, so a read at index +
    // size − delay needs no wrap while delay ≤ size.
    dryRingL.fill (0.0f);
    dryRingR.fill (0.0f);
    wetRingL.fill (0.0f);
    wetRingR.fill (0.0f);

    for (auto* buffer : { &work0, &work1, &work2, &work3 })
        std::fill (buffer->begin(), buffer->end(), 0.0f);

    // A count equal to the ring size records that the whole ring holds zeros, which lets
    // processIdle skip writing more zeros.
    zeroDrySamples = dryRingSize;
    zeroWetSamples = wetRingSize;
}

void VornaxelCore::prepareStages()
{
    const auto rate = getConstants().sampleRate;

    // Both stages and the pre-delay are sized for the same rate, block size and longest delay.
    for (auto* stage : { &firstEcho, &repeats })
        stage->prepare (rate, allocatedBlockSize, maximumDelaySeconds);

    preDelay.prepare (rate, allocatedBlockSize, maximumDelaySeconds);
}

void VornaxelCore::setSmootherTargets() noexcept
{
    // Lane 0 of the output smoother is unused. Lanes 1 and 2 carry the left and right mix and lane
    // 3 the volume, as renderOutput reads them. The input smoother uses lane 0 only, for runDrive.
    outputSmoother.setTargets (0.0f, mix[0], mix[1], volume);
    inputSmoother.setTargets (inputGain, 0.0f, 0.0f, 0.0f);
}

void VornaxelCore::settleOnValuesSet() noexcept
{
    setSmootherTargets();
    // Jumping after the targets are set makes the new values take effect with no glide.
    outputSmoother.jump();
    inputSmoother.jump();

    for (auto* stage : { &firstEcho, &repeats })
        stage->settle();

    preDelay.settle();
}

void VornaxelCore::prepare (bool rateChanged, bool blockSizeChanged)
{
    // Hosts prepare outside processing, but the message thread may be pushing parameters.
    const juce::ScopedLock lock (getPlugin().getCoreLock());

    // The buffers only grow: a smaller block keeps the larger allocation, since pieces are cut to
    // allocatedBlockSize anyway.
    if (blockSizeChanged && getPlugin().getBlockSize() > allocatedBlockSize)
        allocate (getPlugin().getBlockSize());

    // A new rate or block size, and the first preparation after construction or a release: the
    // stages are made for them and every state starts from silence, as in a new instance.
    if (rateChanged || blockSizeChanged)
    {
        // Stages are sized before startFromSilence so that it clears state in buffers of the new
        // size.
        prepareStages();
        startFromSilence();
    }
}

void VornaxelCore::startFromSilence()
{
    clearRingsAndBuffers();
    // The rings are all zeros at this point, so restarting the indices at 0 loses nothing.
    dryIndex = wetIndex = 0;

    // The smoothing starts settled on the targets the next piece would set, and settles again
    // on any value set before that piece: the first block plays every value as set.
    outputSmoother.reset();
    inputSmoother.reset();
    settleOnValuesSet();
    // The next processStereo clears this flag and settles instead of gliding.
    startPending = true;

    // The rate may have changed, and the decay per sample depends on it.
    updateEnvelopeDecay();
    // The engine starts open, with both envelopes full. It stays on the active path until they
    // decay and the tail timer runs out, as samplesBeforePossibleClose predicts.
    envelopeLeft = envelopeRight = 1.0;
    activeLeft = activeRight = true;
    tailTimer = 0.0;

    drive.reset();
    pitchLeft.reset();
    pitchRight.reset();
    decimator.prepare (getConstants().sampleRate);
    feedbackLowPass.reset();
    feedbackFilter.prepare();

    // Meters drop to zero and are published at once, so the display does not keep a level from
    // before the restart.
    meterLast = meterPeak = {};
    meterDecaySteps = 0;
    publishMeters();
}

//==============================================================================
void VornaxelCore::parameterChanged (Parameter* parameter)
{
    // A null parameter changes nothing.
    if (parameter == nullptr)
        return;

    const auto index = parameter->getIndex();
    const auto n = parameter->getNormalisedValue();
    // Right-hand indices give side 1. Every other index gives 0, including those with no side,
    // which then ignore it.
    const int side = (index == feedbackRightIndex || index == phaseRightIndex || index == highPassRightIndex
                      || index == lowPassRightIndex || index == colourRightIndex || index == panRightIndex
                      || index == mixRightIndex || index == pitchRightIndex) ? 1 : 0;
    const auto s = (std::size_t) side;

    switch (index)
    {
        case inputGainIndex:
            // Gain = 10^(1.2n − 0.6): n = 0 gives about 0.251 (−12 dB), n = 0.5 gives 1, and n = 1
            // gives about 3.98 (+12 dB).
            inputGain = (float) std::pow (10.0, 1.2 * n - 0.6);
            break;

        case syncModeIndex:
            // Only item 1 syncs. Both times are then pushed again, taking the exact or the cut
            // seconds as secondsInUse chooses.
            synced = parameter->getIntValue() == 1;
            updateLeftDelayTime();
            updateRightDelayTime();
            break;

        case pingPongIndex:
            pingPong = parameter->getBoolValue();
            repeats.setPingPong (pingPong);
            // The pre-delay's left and right times swap with ping-pong, so they are pushed again.
            updatePreDelayTimes();
            break;

        case stereoSpreadIndex:
        {
            const auto item = parameter->getIntValue();
            if (item >= 0 && item < (int) spreadSeconds.size())
                updateSpread (spreadSeconds[(std::size_t) item]);
            break;
        }

        case linkDelayIndex:
            linkDelay = parameter->getBoolValue();
            updatePreDelayTimes();
            break;

        case feedbackLeftIndex:
        case feedbackRightIndex:
            // Kept here too: processActive scales the repeats' input by it outside ping-pong, and
            // getTailSeconds uses it.
            feedback[s] = n;
            repeats.setFeedback (side, n);
            break;

        case analogFeedbackIndex:
            repeats.setAnalogFeedback (parameter->getBoolValue());
            break;

        case phaseLeftIndex:
        case phaseRightIndex:
            // n = 0 gives +1, n = 0.5 mutes the wet signal, and n = 1 inverts it. renderOutput
            // multiplies the wet sum by this.
            phase[s] = 1.0f - 2.0f * n;
            break;

        case highPassLeftIndex:
        case highPassRightIndex:
            // updateHighPass combines the user value with the internal one, so both must be
            // stored.
            userHighPass[s] = n;
            updateHighPass (side);
            break;

        case lowPassLeftIndex:
        case lowPassRightIndex:
            userLowPass[s] = n;
            updateLowPass (side);
            break;

        case colourLeftIndex:
        case colourRightIndex:
            userColour[s] = n;
            updateColour (side);
            break;

        case panLeftIndex:
        case panRightIndex:
            // Pan runs from 0 to 2 over the normalised range.
            firstEcho.setPan (side, 2.0f * n);
            repeats.setPan (side, 2.0f * n);
            break;

        case mixLeftIndex:
        case mixRightIndex:
            mix[s] = n;
            break;

        case outputVolumeIndex:
            // Volume = 4n²: n = 0.5 gives unity and n = 1 gives 4.
            volume = 4.0f * n * n;
            break;

        case decimatorStateIndex:
            decimatorOn = parameter->getBoolValue();
            updateWetDelay();
            break;

        case decimatorBitsIndex:
            // The levels are 2^bits − 1, so 8 bits give 255.
            decimator.setQuantisationLevels (std::exp2 ((double) parameter->getIntValue()) - 1.0);
            break;

        case decimatorFrequencyIndex:
            // The plain value is stored so that switching the images filter can apply the rate
            // again.
            decimatorFrequency = parameter->getValue();
            decimator.setRate (decimatorFrequency);
            break;

        case decimatorImagesIndex:
            imagesFilter = parameter->getBoolValue();
            decimator.setImagesFilter (imagesFilter);
            decimator.setRate (decimatorFrequency);
            break;

        case internalLowPassIndex:
            // Mapped to −1..1. updateLowPass adds 1, so the internal value caps the user value at
            // 0..2.
            internalLowPass = 2.0f * n - 1.0f;
            updateLowPass (0);
            updateLowPass (1);
            break;

        case internalHighPassIndex:
            // Mapped to −1..1. updateHighPass takes the larger of this and the user value.
            internalHighPass = 2.0f * n - 1.0f;
            updateHighPass (0);
            updateHighPass (1);
            break;

        case internalColourIndex:
            internalColour = n;
            updateColour (0);
            updateColour (1);
            break;

        case pitchStateIndex:
            pitchOn = parameter->getBoolValue();
            updateWetDelay();
            break;

        case pitchLeftIndex:
            // Depth is 20n for each side. Wobble rate and fade region are shared by both sides.
            pitchLeft.setDepth (20.0f * n);
            break;

        case pitchRightIndex:
            pitchRight.setDepth (20.0f * n);
            break;

        case pitchWobbleIndex:
            pitchLeft.setWobbleRate (30.0f * n);
            pitchRight.setWobbleRate (30.0f * n);
            break;

        case pitchFadeIndex:
            pitchLeft.setFadeRegion (twoPi * n);
            pitchRight.setFadeRegion (twoPi * n);
            break;

        case feedbackFilterStateIndex:
            feedbackFilterOn = parameter->getBoolValue();
            // The flag also decides whether processActive runs runFeedbackFilter on the repeats'
            // input.
            firstEcho.setFeedbackFilter (feedbackFilterOn);
            repeats.setFeedbackFilter (feedbackFilterOn);
            break;

        case feedbackFilterFrequencyIndex:
            feedbackFilterFrequency = parameter->getValue();
            firstEcho.setFeedbackFilterFrequency ((float) feedbackFilterFrequency);
            repeats.setFeedbackFilterFrequency ((float) feedbackFilterFrequency);
            break;

        case qualityIndex:
        {
            // Quality and the latency derived from it are stored in atomics (relaxed), each one on
            // its own.
            const auto q = std::clamp (parameter->getIntValue(), (int) draft, (int) ultra);
            quality.store (q, std::memory_order_relaxed);
            latency.store (getLatencyForQuality (q), std::memory_order_relaxed);
            break;
        }

        default:
            break;
    }
}

void VornaxelCore::updateSpread (double seconds) noexcept
{
    for (auto* stage : { &firstEcho, &repeats })
    {
        // A stage is recalculated only when its spread actually changes.
        if (stage->getSpread() != seconds)
        {
            stage->setSpread (seconds);
            stage->updateSpread();
        }
    }
}

void VornaxelCore::updateHighPass (int side) noexcept
{
    // Either source can raise the cutoff. Hz = (e^(4.0895x) − 1)·16.35 + 40, clamped to 40..22000:
    // x = 0 gives 40 Hz and x = 1 gives about 1000 Hz. A negative x clamps to 40.
    const double x = std::max (internalHighPass, userHighPass[(std::size_t) side]);
    const auto hz = (float) std::clamp ((std::exp (4.089511967383892 * x) - 1.0) * 16.351351351351347 + 40.0, 40.0, 22000.0);
    firstEcho.setHighPassFrequency (side, hz);
    repeats.setHighPassFrequency (side, hz);
}

void VornaxelCore::updateLowPass (int side) noexcept
{
    // Either source can lower the cutoff. Hz = 600·e^(3.5835x) + 400, clamped to 1000..22000: x =
    // 0 gives 1000 Hz and x = 1 gives 600·36 + 400 = 22000 Hz.
    const double x = std::min (internalLowPass + 1.0f, userLowPass[(std::size_t) side]);
    const auto hz = (float) std::clamp (std::exp (3.58351893845611 * x) * 600.0 + 399.99999999999994, 1000.0, 22000.0);
    firstEcho.setLowPassFrequency (side, hz);
    repeats.setLowPassFrequency (side, hz);
}

void VornaxelCore::updateColour (int side) noexcept
{
    // The internal colour shifts the user value around 0.5. Amount = 4b² − 1: b = 0 gives −1, b =
    // 0.5 gives 0, and b = 1 gives 3.
    const auto b = std::clamp (userColour[(std::size_t) side] - 0.5f + internalColour, 0.0f, 1.0f);
    const auto amount = 4.0f * b * b - 1.0f;
    firstEcho.setColour (side, amount);
    repeats.setColour (side, amount);
}

void VornaxelCore::updateWetDelay() noexcept
{
    wetDelay = (pitchOn ? pitchWetDelay : 0) + (decimatorOn ? decimatorWetDelay : 0);
}

//==============================================================================
void VornaxelCore::setDelaySeconds (int side, double exact, double cut) noexcept
{
    // Out-of-range sides are clamped to 0 or 1 and do not fail.
    const auto s = (std::size_t) std::clamp (side, 0, 1);
    // Exact seconds are used while synced and cut seconds otherwise. Both are stored so that Sync
    // Mode can switch without a new push.
    exactSeconds[s] = exact;
    cutSeconds[s] = cut;
}

double VornaxelCore::getExactDelaySeconds (int side) const noexcept
{
    return exactSeconds[(std::size_t) std::clamp (side, 0, 1)];
}

double VornaxelCore::secondsInUse (int side) const noexcept
{
    // The side is not clamped here, so callers pass 0 or 1.
    return synced ? exactSeconds[(std::size_t) side] : cutSeconds[(std::size_t) side];
}

void VornaxelCore::updateLeftDelayTime() noexcept
{
    const auto x = secondsInUse (0);

    // Only a stage whose time differs is set and has its length recalculated.
    for (auto* stage : { &firstEcho, &repeats })
    {
        if (stage->getLeftTime() != x)
        {
            stage->setLeftTime (x);
            stage->updateLeftLength();
        }
    }

    // The pre-delay follows the same seconds, possibly swapped, so it is pushed after any change.
    updatePreDelayTimes();
}

void VornaxelCore::updateRightDelayTime() noexcept
{
    const auto x = secondsInUse (1);

    for (auto* stage : { &firstEcho, &repeats })
    {
        if (stage->getRightTime() != x)
        {
            stage->setRightTime (x);
            stage->updateRightLength();
        }
    }

    updatePreDelayTimes();
}

void VornaxelCore::updatePreDelayTimes() noexcept
{
    auto left = secondsInUse (0);
    auto right = secondsInUse (1);

    // The cross-fed repeats start on the other side unless the two times are linked.
    if (pingPong && ! linkDelay)
        std::swap (left, right);

    // As with the stages, only a changed side's length is recalculated.
    if (preDelay.getLeftTime() != left)
    {
        preDelay.setLeftTime (left);
        preDelay.updateLeftLength();
    }

    if (preDelay.getRightTime() != right)
    {
        preDelay.setRightTime (right);
        preDelay.updateRightLength();
    }
}

double VornaxelCore::getTailSeconds() const noexcept
{
    const auto loopGain = std::max (repeats.getLoopGain (0), repeats.getLoopGain (1));

    // A loop gain of 1 or more never decays, so the tail is infinite.
    if (loopGain >= 1.0f)
        return std::numeric_limits<double>::infinity();

    // Example for the rest: a 0.5 s period with no spread, feedback 0.5, loop gain 0.25, no
    // ping-pong, decay 0.9999 at 48 kHz. Trips = ceil(ln(1.526e-5/0.5)/ln 0.25) = ceil(7.5) = 8,
    // echoes = 0.5·(2 + 8) = 5 s, hold ≈ 110,900/48,000 ≈ 2.31 s, and tailLength comes on top.
    const auto echoPeriod = std::max (secondsInUse (0), secondsInUse (1)) + repeats.getSpread();
    const auto rate = getConstants().sampleRate;

    // The first echo and the first repeat, then one loop gain per trip (a round trip when
    // cross-fed) until the repeats fall under the gate's threshold.
    const auto firstRepeat = std::max ((double) std::max (feedback[0], feedback[1]), envelopeThreshold);
    // A loop gain of 0 leaves only the first echo and the first repeat.
    const auto trips = loopGain > 0.0f ? std::ceil (std::log (envelopeThreshold / firstRepeat) / std::log ((double) loopGain)) : 0.0;
    const auto echoes = echoPeriod * (2.0 + (pingPong ? 2.0 : 1.0) * std::max (0.0, trips));
    // Hold is the time an envelope reset to 1 takes to decay to the threshold. With no decay the
    // hold is zero.
    const auto hold = envelopeDecay < 1.0 ? std::log (envelopeThreshold) / std::log (envelopeDecay) / rate : 0.0;

    return echoes + hold + std::max (0.0, tailLength);
}

//==============================================================================
void VornaxelCore::processStereo (const float* inL, const float* inR, float* outL, float* outR, int numSamples, bool bypassed)
{
    // With no samples or no buffers the outputs are left untouched.
    if (numSamples <= 0 || allocatedBlockSize <= 0)
        return;

    // After a restart the first block settles on its values. Every later block glides toward them.
    if (std::exchange (startPending, false))
        settleOnValuesSet();
    else
        setSmootherTargets();

    // Example: 1000 samples with 512 allocated run as pieces of 512 and 488.
    for (int start = 0; start < numSamples; start += allocatedBlockSize)
    {
        const auto n = std::min (allocatedBlockSize, numSamples - start);

        if (bypassed)
            processBypassed (inL + start, inR + start, outL + start, outR + start, n);
        else
            processPiece (inL + start, inR + start, outL + start, outR + start, n);
    }

    // Meters are published once per call, after every piece.
    publishMeters();
}

void VornaxelCore::processBypassed (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    // The stages advance as if idle, so their timing stays in step with the host while bypassed.
    firstEcho.advanceIdle (n);
    repeats.advanceIdle (n);

    // The pre-delay keeps time with the stages too, so nothing from before the bypass comes
    // back after it.
    std::fill_n (work2.data(), n, 0.0f);
    // Zeros go through the pre-delay, and its output in work0/work1 is discarded.
    std::fill_n (work3.data(), n, 0.0f);
    preDelay.process (work2.data(), work3.data(), work0.data(), work1.data(), n);
    // The dry signal is delayed by the latency, so bypassed output lines up with processed output.
    const auto delay = getLatencySamples();
    // The ring now holds input, so it is no longer known to be silent.
    zeroDrySamples = 0;

    for (int k = 0; k < n; ++k)
    {
        // The smoothers keep moving one step per sample, so a glide does not resume halfway after
        // the bypass.
        outputSmoother.advance();
        inputSmoother.advance();

        const auto xL = sanitise (inL[k]);
        const auto xR = sanitise (inR[k]);
        dryRingL[(std::size_t) dryIndex] = dryRingL[(std::size_t) (dryIndex + dryRingSize)] = xL;
        dryRingR[(std::size_t) dryIndex] = dryRingR[(std::size_t) (dryIndex + dryRingSize)] = xR;

        // With delay 0 this reads the sample just written. The mirrored copy keeps the read in
        // range.
        const auto read = (std::size_t) (dryIndex + dryRingSize - delay);
        outL[k] = dryRingL[read];
        outR[k] = dryRingR[read];
        dryIndex = (dryIndex + 1) & (dryRingSize - 1);
    }

    // Bypassed output is not metered, and the meters decay as if silent.
    decayMeters (n);
}

void VornaxelCore::processPiece (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    int done = 0;

    while (done < n)
    {
        const auto remaining = n - done;

        // With the gate closed, the piece is searched for its first loud sample.
        if (! isActive())
        {
            int first = 0;
            bool left = false, right = false;

            // Mostly silence: one pass that can run in vector lanes, then the exact sample.
            if (! anyLoud (inL + done, inR + done, remaining))
                first = remaining;

            // Each sample is tested after sanitising, the same way the output pass tests it.
            for (; first < remaining; ++first)
            {
                left = isLoud (sanitise (inL[done + first]));
                right = isLoud (sanitise (inR[done + first]));

                if (left || right)
                    break;
            }

            // The quiet lead-in runs idle, and the loop then handles the rest starting at the loud
            // sample.
            if (first > 0)
            {
                processIdle (inL + done, inR + done, outL + done, outR + done, first);
                done += first;
                continue;
            }

            // The loud sample opens the gate; the output pass sees it again and does the same.
            activeLeft = activeLeft || left;
            activeRight = activeRight || right;
            if (left)
                envelopeLeft = 1.0;
            if (right)
                envelopeRight = 1.0;
            tailTimer = 0.0;
        }

        // An active run never goes past the earliest sample at which the gate could close, so the
        // gate is checked again in time.
        const auto run = std::min (remaining, samplesBeforePossibleClose());
        processActive (inL + done, inR + done, outL + done, outR + done, run);
        done += run;
    }
}

int VornaxelCore::samplesBeforePossibleClose() const noexcept
{
    // Example: envelope 1, decay 0.9999, tail 0.1 s at 48 kHz. The count is floor(ln(1.526e-5)/ln
    // 0.9999) + 1 ≈ 110,901, plus 4,799 for the timer, minus 4: about 115,700 samples.
    const auto envelope = std::max (envelopeLeft, envelopeRight);
    const auto period = getConstants().samplePeriod;
    double count = 1.0;

    // Samples until both envelopes are under the threshold...
    if (envelope * envelopeDecay >= envelopeThreshold)
        count = envelopeDecay > 0.0 && envelopeDecay < 1.0
                    ? std::floor (std::log (envelopeThreshold / envelope) / std::log (envelopeDecay)) + 1.0
                    : std::numeric_limits<double>::infinity();

    // ...then until the timer reaches the tail length.
    count += std::max (1.0, std::ceil ((tailLength - tailTimer) / period)) - 1.0;
    count -= closePredictionMargin;

    // An infinite or NaN count, or one too large for an int, returns the largest int.
    if (! (count < (double) std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();

    // At least one sample, so processPiece always advances.
    return std::max (1, (int) count);
}

void VornaxelCore::processIdle (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    // The stages and smoothers advance by n, so time passes for them as it does on the active
    // path.
    firstEcho.advanceIdle (n);
    repeats.advanceIdle (n);
    outputSmoother.advance (n);
    inputSmoother.advance (n);

    // The dry ring keeps the input, so that the mix is right from the sample the gate opens.
    // Once it holds nothing but zeros, zeros need not be written again; likewise the wet ring.
    int nonZeroLanes = 0;
    // The test is for exact zeros, not the threshold, so quiet input below it is still kept in the
    // ring.
    for (int k = 0; k < n; ++k)
        nonZeroLanes |= (inL[k] != 0.0f) | (inR[k] != 0.0f);

    const bool nonZero = nonZeroLanes != 0;

    if (nonZero || zeroDrySamples < dryRingSize)
    {
        // Only the last dryRingSize samples can be read back. Example: n = size + 100 skips the
        // first 100 and moves the index past them.
        const auto skipped = std::max (0, n - dryRingSize);
        dryIndex = (dryIndex + skipped) & (dryRingSize - 1);

        for (int k = skipped; k < n; ++k)
        {
            const auto xL = sanitise (inL[k]);
            const auto xR = sanitise (inR[k]);
            dryRingL[(std::size_t) dryIndex] = dryRingL[(std::size_t) (dryIndex + dryRingSize)] = xL;
            dryRingR[(std::size_t) dryIndex] = dryRingR[(std::size_t) (dryIndex + dryRingSize)] = xR;
            dryIndex = (dryIndex + 1) & (dryRingSize - 1);
        }
    }
    else
    {
        // The ring already holds only zeros, so just the position moves.
        dryIndex = (dryIndex + n) & (dryRingSize - 1);
    }

    // Counts the trailing silent samples, capped at the ring size. Any nonzero input resets it.
    zeroDrySamples = nonZero ? 0 : std::min (dryRingSize, zeroDrySamples + n);

    // The idle path makes no wet signal, so zeros replace the wet ring until it holds nothing
    // else.
    if (zeroWetSamples < wetRingSize)
    {
        for (int k = 0; k < std::min (n, wetRingSize); ++k)
        {
            const auto i = (std::size_t) ((wetIndex + k) & (wetRingSize - 1));
            wetRingL[i] = wetRingL[i + wetRingSize] = 0.0f;
            wetRingR[i] = wetRingR[i + wetRingSize] = 0.0f;
        }

        zeroWetSamples = std::min (wetRingSize, zeroWetSamples + n);
    }

    wetIndex = (wetIndex + n) & (wetRingSize - 1);

    // A closed gate outputs silence, including any dry input below the threshold.
    std::fill_n (outL, n, 0.0f);
    std::fill_n (outR, n, 0.0f);
    decayMeters (n);
}

void VornaxelCore::processActive (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    auto* w0 = work0.data();
    auto* w1 = work1.data();
    auto* w2 = work2.data();
    auto* w3 = work3.data();

    // runDrive fills work0 and work1 from the input.
    runDrive (inL, inR, n);

    if (pitchOn)
    {
        pitchLeft.process (w0, n);
        pitchRight.process (w1, n);
    }

    if (decimatorOn)
        decimator.process (w0, w1, n);

    // The first echo takes the drive's output as it is (crossed over in ping-pong mode), the
    // repeats take it through the feedback filter and the pre-delay; the two stages then run
    // together.
    std::copy_n (w0, n, w2);
    std::copy_n (w1, n, w3);

    if (feedbackFilterOn)
        runFeedbackFilter (n);

    // Flags are taken after the filter and before the feedback scaling and pre-delay, from the
    // signal the repeats receive.
    markLoudFeedback (n);

    // Ping-pong leaves the repeats' input unscaled here.
    if (! pingPong)
    {
        for (int k = 0; k < n; ++k)
        {
            w0[k] *= feedback[0];
            w1[k] *= feedback[1];
        }
    }

    // The pre-delay runs in place on the repeats' input.
    preDelay.process (w0, w1, w0, w1, n);

    // In ping-pong the first echo's inputs are swapped, and its output is written back to
    // work2/work3.
    const DelayCore::Channels firstEchoChannels { pingPong ? w3 : w2, pingPong ? w2 : w3, w2, w3 };
    // The repeats run in place in work0/work1, so renderOutput finds both outputs in the four
    // buffers.
    DelayCore::processPair (firstEcho, firstEchoChannels, repeats, { w0, w1, w0, w1 }, n);
    renderOutput (inL, inR, outL, outR, n);
    updateMeters (outL, outR, n);
}

void VornaxelCore::runDrive (const float* inL, const float* inR, int n) noexcept
{
    auto* w0 = work0.data();
    auto* w1 = work1.data();

    // A settled gain is the same at every step; the loops then run without the smoother.
    const bool gliding = ! inputSmoother.isSettled();
    // Read once: with a settled smoother every step gives this gain.
    const auto settledGain = inputSmoother[0];

    if (pingPong)
    {
        // Both inputs, summed, enter on the right; the cross-feed brings them to the left.
        if (gliding)
        {
            for (int k = 0; k < n; ++k)
            {
                inputSmoother.advance();
                // The two inputs are averaged before the gain, so identical left and right keep
                // their level.
                w1[k] = 0.5f * inputSmoother[0] * (sanitise (inL[k]) + sanitise (inR[k]));
            }
        }
        else
        {
            for (int k = 0; k < n; ++k)
                w1[k] = 0.5f * settledGain * (sanitise (inL[k]) + sanitise (inR[k]));
        }

        // The left side gets no input in ping-pong.
        std::fill_n (w0, n, 0.0f);
        drive.process (getProcessingQuality(), 0, w1, n);
        return;
    }

    if (gliding)
    {
        for (int k = 0; k < n; ++k)
        {
            inputSmoother.advance();
            const auto g = inputSmoother[0];
            w0[k] = g * sanitise (inL[k]);
            w1[k] = g * sanitise (inR[k]);
        }
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            w0[k] = settledGain * sanitise (inL[k]);
            w1[k] = settledGain * sanitise (inR[k]);
        }
    }

    drive.process (getProcessingQuality(), 0, w0, n);
    drive.process (getProcessingQuality(), 1, w1, n);
}

void VornaxelCore::runFeedbackFilter (int n) noexcept
{
    // The cutoff is set from the stored frequency on each call, before the gain is read.
    feedbackFilter.setCutoff (feedbackFilterFrequency);

    // The one-pole is clocked twice per sample between a half-band pair, both sides at once, on
    // a copy of the states that stays in registers. The first echo's output is finite.
    auto* w0 = work0.data();
    auto* w1 = work1.data();
    // The state is copied in and written back after the loop, so the filter carries on across
    // pieces.
    auto lowPass = feedbackLowPass;
    const auto gain = feedbackFilter.getGain();

    for (int k = 0; k < n; ++k)
        lowPass.process (w0[k], w1[k], gain);

    feedbackLowPass = lowPass;
}

void VornaxelCore::markLoudFeedback (int n) noexcept
{
    const auto* w0 = work0.data();
    const auto* w1 = work1.data();

    // Bit 1 marks a loud left sample and bit 2 a loud right one. renderOutput uses them to keep
    // the gate open.
    for (int k = 0; k < n; ++k)
        loudFeedback[(std::size_t) k] = (std::uint8_t) ((isLoud (w0[k]) ? 1 : 0) | (isLoud (w1[k]) ? 2 : 0));
}

void VornaxelCore::renderOutput (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    const auto* w0 = work0.data();
    const auto* w1 = work1.data();
    const auto* w2 = work2.data();
    const auto* w3 = work3.data();
    const auto period = getConstants().samplePeriod;
    const auto delay = getLatencySamples();
    const bool gliding = ! outputSmoother.isSettled();
    // The rings now receive signal, so neither is known to be silent.
    zeroDrySamples = zeroWetSamples = 0;

    for (int k = 0; k < n; ++k)
    {
        if (gliding)
            outputSmoother.advance();

        // Both inputs are read before either output is written: they may share storage.
        const auto xL = sanitise (inL[k]);
        const auto xR = sanitise (inR[k]);

        dryRingL[(std::size_t) dryIndex] = dryRingL[(std::size_t) (dryIndex + dryRingSize)] = xL;
        dryRingR[(std::size_t) dryIndex] = dryRingR[(std::size_t) (dryIndex + dryRingSize)] = xR;
        // The dry signal is delayed by the latency, the same way the bypass path delays it.
        const auto dryRead = (std::size_t) (dryIndex + dryRingSize - delay);
        const auto dryL = dryRingL[dryRead];
        const auto dryR = dryRingR[dryRead];

        const auto wetIn = (std::size_t) wetIndex;
        // The first echo and the repeats are summed and then multiplied by the side's phase.
        wetRingL[wetIn] = wetRingL[wetIn + wetRingSize] = (w0[k] + w2[k]) * phase[0];
        wetRingR[wetIn] = wetRingR[wetIn + wetRingSize] = (w1[k] + w3[k]) * phase[1];
        // The wet signal is read wetDelay samples back: 0, 1, 23 or 24.
        const auto wetRead = (std::size_t) (wetIndex + wetRingSize - wetDelay);
        const auto wetL = wetRingL[wetRead];
        const auto wetR = wetRingR[wetRead];

        // The mix crossfades from dry to wet, then the volume applies. Example: mix 0.25, dry 1
        // and wet 0 give 0.75·volume.
        const auto yL = (dryL + (wetL - dryL) * outputSmoother[1]) * outputSmoother[3];
        const auto yR = (dryR + (wetR - dryR) * outputSmoother[2]) * outputSmoother[3];

        const auto loud = loudFeedback[(std::size_t) k];

        // A loud repeat input, input sample or output sample refills that side's envelope and
        // restarts the tail timer.
        if ((loud & 1) != 0 || isLoud (xL) || isLoud (yL))
        {
            activeLeft = true;
            envelopeLeft = 1.0;
            tailTimer = 0.0;
        }

        if ((loud & 2) != 0 || isLoud (xR) || isLoud (yR))
        {
            activeRight = true;
            envelopeRight = 1.0;
            tailTimer = 0.0;
        }

        // The decay applies after any refill, so a loud sample leaves its envelope at decay rather
        // than 1.
        envelopeLeft *= envelopeDecay;
        envelopeRight *= envelopeDecay;

        // The timer runs only while both envelopes are below the threshold, and both sides close
        // together once it reaches the tail length.
        if (envelopeLeft < envelopeThreshold && envelopeRight < envelopeThreshold)
        {
            tailTimer += period;

            if (tailTimer >= tailLength)
                activeLeft = activeRight = false;
        }

        dryIndex = (dryIndex + 1) & (dryRingSize - 1);
        wetIndex = (wetIndex + 1) & (wetRingSize - 1);

        outL[k] = yL;
        outR[k] = yR;
    }
}

//==============================================================================
void VornaxelCore::updateMeters (const float* outL, const float* outR, int n) noexcept
{
    const auto& curve = getMeterCurve();
    const auto d = getConstants().decay1e4;

    for (int k = 0; k < n; ++k)
    {
        // Each output sample is looked up in the meter curve through meterIndex, which keeps the
        // index in range.
        const auto vL = curve[(std::size_t) meterIndex (outL[k])];
        const auto vR = curve[(std::size_t) meterIndex (outR[k])];
        meterLast = { vL, vR };
        // The peak holds the larger value and decays by decay1e4 each sample.
        meterPeak[0] = std::max (meterPeak[0], vL) * d;
        meterPeak[1] = std::max (meterPeak[1], vR) * d;
    }
}

void VornaxelCore::decayMeters (int n) noexcept
{
    // Silence on the meters: the curve's zero level, so only the decay remains. Hosts repeat
    // their block size, so the factor for it is kept.
    if (n != meterDecaySteps)
    {
        meterDecaySteps = n;
        meterDecayFactor = std::pow (getConstants().decay1e4, (double) n);
    }

    // With silent output the curve's level is taken as zero, so only the decay moves the peak.
    meterLast = { 0.0, 0.0 };
    meterPeak[0] *= meterDecayFactor;
    meterPeak[1] *= meterDecayFactor;
}

void VornaxelCore::publishMeters() noexcept
{
    // Peaks are clamped to 0..1 before publishing.
    publishMeterLevels ((float) std::clamp (meterPeak[0], 0.0, 1.0), (float) std::clamp (meterPeak[1], 0.0, 1.0));
}
