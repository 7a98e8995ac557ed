/*
 * Builds the delay's parameter table with custom value curves for six kinds of float parameter,
 * and keeps related parameters in step. Each curve class maps a normalised 0..1 position to a
 * value and back, and createFloatParameter picks the class by table index. Once the table is
 * loaded, every parameter pointer is cached, and this object listens to the two sync parameters
 * and to every linked pair, mirroring the sync mode and the sync switch into each other. While a
 * pair's link switch is on, its left and right parameters share gestures, values and preset
 * reloads. Tap tempo and sync changes rewrite the delay times either as note values or as plain
 * times.
 */
#include "effect/VornaxelParameterManager.h"

#include "effect/Vornaxel.h"
#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/IntParameter.h"

#include "VornaxelBinaryData.h"

#include <cmath>

// Constructors, copies and clones are the same for every curve: the base is built linear and the
// normalised value is then replaced through the class's own curve.
#define VORNAXEL_CURVED_FLOAT_PARAMETER(Class)                                                              \
    VornaxelParameterManager::Class::Class (int i, const juce::String& n, float min, float max, float v)    \
        : FloatParameter (i, n, min, max, v)                                                                \
    {                                                                                                       \
        resetNormalisedFromValue();                                                                         \
    }                                                                                                       \
    VornaxelParameterManager::Class::Class (const Class& other, int i, const juce::String& n)               \
        : FloatParameter (other, i, n)                                                                      \
    {                                                                                                       \
    }                                                                                                       \
    std::unique_ptr<Parameter> VornaxelParameterManager::Class::clone (int i, const juce::String& n) const  \
    {                                                                                                       \
        return std::unique_ptr<Parameter> (new Class (*this, i, n));                                        \
    }

// Each of the six classes keeps its own fromNormalised and toNormalised below, written as inverses
// of each other: the delay time, for instance, maps 0 to 0.1 and 0.1 back to 0.
VORNAXEL_CURVED_FLOAT_PARAMETER (DelayTimeParameter)
VORNAXEL_CURVED_FLOAT_PARAMETER (HPFFrequencyParameter)
VORNAXEL_CURVED_FLOAT_PARAMETER (LPFFrequencyParameter)
VORNAXEL_CURVED_FLOAT_PARAMETER (OutputVolumeParameter)
VORNAXEL_CURVED_FLOAT_PARAMETER (DecimatorFrequencyParameter)
VORNAXEL_CURVED_FLOAT_PARAMETER (FeedbackFilterFrequencyParameter)

#undef VORNAXEL_CURVED_FLOAT_PARAMETER

// Curves are evaluated in double and stored as float.

float VornaxelParameterManager::DelayTimeParameter::fromNormalised (float n) const
{
    // Exponential curve: n = 0 gives 0.1, n = 0.5 only about 32 and n = 1 about 1000, so most of
    // the travel goes to short values.
    return (float) ((std::exp (6.815 * n) - 1.0) * 1.0982885115377607 + 0.1);
}

float VornaxelParameterManager::DelayTimeParameter::toNormalised (float v) const
{
    // Clamping x to 0..1 keeps the log argument above zero for any input, so values outside the
    // range land at the ends of the travel rather than giving NaN.
    const auto x = std::clamp (((double) v - 0.1) * 0.001000100010001, 0.0, 1.0);
    return (float) ((std::log (x + 0.0010983983513728978) + 6.813902204446729) * 0.1467351430667645);
}

float VornaxelParameterManager::HPFFrequencyParameter::fromNormalised (float n) const
{
    // n = 0 gives 40 and n = 1 about 1000.
    return (float) ((std::exp (4.089511967383892 * n) - 1.0) * 16.351351351351347 + 40.0);
}

float VornaxelParameterManager::HPFFrequencyParameter::toNormalised (float v) const
{
    // Inverse of the curve above: 40 times 0.0611... minus 1.446... is 1, whose log is 0.
    return (float) (std::log ((double) v * 0.06115702479338844 - 1.4462809917355375) * 0.24452795540777242);
}

float VornaxelParameterManager::LPFFrequencyParameter::fromNormalised (float n) const
{
    // n = 0 gives 1000 and n = 1 gives 22000, since exp(3.5835...) is 36.
    return (float) (std::exp (3.58351893845611 * n) * 600.0 + 399.99999999999994);
}

float VornaxelParameterManager::LPFFrequencyParameter::toNormalised (float v) const
{
    // Inverse: 1000 times 0.0016666667 minus 0.6666... is 1, whose log is 0.
    return (float) (std::log ((double) v * (double) 0.0016666667f - 0.6666666666666665) * 0.2790553132756236);
}

float VornaxelParameterManager::OutputVolumeParameter::fromNormalised (float n) const
{
    // The power is four times the squared position: n = 0.5 gives power 1, which is 0 dB, and n =
    // 1 gives about +12 dB.
    const auto power = 4.0 * (double) n * (double) n;
    // Below 1e-16, which includes n = 0, the log would run towards minus infinity, so the
    // parameter's minimum is returned instead.
    return power > 1e-16 ? (float) (20.0 * std::log10 (power)) : getMinimum();
}

float VornaxelParameterManager::OutputVolumeParameter::toNormalised (float v) const
{
    // Undoes the curve: 10^(v/20) recovers the power, its square root is 2n, and halving gives n,
    // so 0 dB gives 0.5.
    return (float) (std::sqrt (std::pow (10.0, (double) v * 0.05)) * 0.5);
}

namespace
{
    constexpr double decimatorK0 = 0.000049791640913874434;
    constexpr double decimatorK1 = 0.000115580051896725;
    constexpr double decimatorK2 = 13.05369;
}

float VornaxelParameterManager::DecimatorFrequencyParameter::fromNormalised (float nf) const
{
    const auto n = (double) nf;

    // The curve has three pieces: positions below this threshold all hold 44.1, a rational segment
    // covers the middle, and an exponential segment starts at 0.2.
    if (n < 0.00155141370997211)
        return 44.1f;

    // At n = 0.2 this gives 1378.125 * 2 = 2756.25, the same boundary that toNormalised uses; n =
    // 1 gives 44100.
    if (n >= 0.2)
        return (float) (1378.125 * std::exp2 (5.0 * n));

    return (float) (n / (n * decimatorK1 + decimatorK0) + decimatorK2);
}

float VornaxelParameterManager::DecimatorFrequencyParameter::toNormalised (float vf) const
{
    const auto v = (double) vf;

    // Any value under the lowest one maps to the start of the range.
    if (v < 44.1)
        return 0.0f;

    if (v >= 2756.25)
        return (float) (std::log (v * 9.0702946e-5) * 0.28853900817779266 + 0.5999999999999999);

    // Solves v = n / (n K1 + K0) + K2 for n, which inverts the middle segment.
    return (float) ((decimatorK2 * decimatorK0 - decimatorK0 * v) / (decimatorK1 * v - decimatorK1 * decimatorK2 - 1.0));
}

float VornaxelParameterManager::FeedbackFilterFrequencyParameter::fromNormalised (float n) const
{
    // n = 0 gives 100 and n = 1 about 22000.
    return (float) ((std::exp2 (8.75 * n) - 1.0) * 50.98489731 + 100.0);
}

float VornaxelParameterManager::FeedbackFilterFrequencyParameter::toNormalised (float v) const
{
    return (float) (std::log (((double) v - 100.0) * 0.01961365135090433 + 1.0) * 0.16487943324445298);
}

//==============================================================================
VornaxelParameterManager::VornaxelParameterManager (Vornaxel& productToUse)
    : ParameterManager (VornaxelBinaryData::PluginParameters_xml, VornaxelBinaryData::PluginParameters_xmlSize),
      product (productToUse)
{
    // The note table is filled here, before setNearestNote can search it.
    noteValues.fill();
}

VornaxelParameterManager::~VornaxelParameterManager() = default;

std::unique_ptr<Parameter> VornaxelParameterManager::createFloatParameter (int index, const juce::String& name,
                                                                           float min, float max, float value,
                                                                           const juce::String& subtype)
{
    // Only the indices listed here get a curved class; every other float parameter is built by the
    // base class.
    switch (index)
    {
        case 4: case 5:     return std::make_unique<DelayTimeParameter> (index, name, min, max, value);
        case 17: case 18:   return std::make_unique<HPFFrequencyParameter> (index, name, min, max, value);
        case 20: case 21:   return std::make_unique<LPFFrequencyParameter> (index, name, min, max, value);
        case 32:            return std::make_unique<OutputVolumeParameter> (index, name, min, max, value);
        case 36:            return std::make_unique<DecimatorFrequencyParameter> (index, name, min, max, value);
        case 47:            return std::make_unique<FeedbackFilterFrequencyParameter> (index, name, min, max, value);
        default:            break;
    }

    return ParameterManager::createFloatParameter (index, name, min, max, value, subtype);
}

Parameter* VornaxelParameterManager::lookUp (int index) const noexcept
{
    // Out-of-range indices give nullptr, and that includes the -1 that getLinkedPartner returns
    // for no partner, so callers can pass that result straight in.
    return index >= 0 && index < (int) tableParameters.size() ? tableParameters[(size_t) index] : nullptr;
}

void VornaxelParameterManager::parameterTableLoaded()
{
    // Caches every table slot once, so that later lookups are plain array reads.
    for (int index = 0; index < (int) tableParameters.size(); ++index)
        tableParameters[(size_t) index] = getParameter (index);

    syncMode = lookUp (syncModeIndex);
    sync = lookUp (syncIndex);

    // Either sync parameter may be missing; it then gets no listener, and parameterChanged returns
    // early.
    for (auto* p : { syncMode, sync })
        if (p != nullptr)
            p->addSynchronousListener (this);

    // The link switch and both sides of each pair are registered, but parameterChanged itself acts
    // only on the two sync parameters.
    for (const auto& pair : linkedPairs)
        for (const auto index : { pair.link, pair.left, pair.right })
            if (auto* p = lookUp (index))
                p->addSynchronousListener (this);
}

//==============================================================================
void VornaxelParameterManager::parameterChanged (Parameter* parameter)
{
    // Nothing is mirrored unless both sync parameters were found when the table loaded.
    if (parameter == nullptr || syncMode == nullptr || sync == nullptr)
        return;

    // Each setter notifies only on a change, so the mirror stops after one round.
    if (parameter == syncMode)
        sync->setBoolValue (syncMode->getIntValue() == syncHost, true);
    else if (parameter == sync)
        syncMode->setIntValue (sync->getBoolValue() ? syncHost : syncNone, true);
}

int VornaxelParameterManager::getLinkedPartner (int index) const
{
    // The first pair that contains the index decides the result; -1 means there is no pair, or the
    // link is missing or switched off.
    for (const auto& pair : linkedPairs)
    {
        if (index != pair.left && index != pair.right)
            continue;

        const auto* link = lookUp (pair.link);

        if (link == nullptr || ! link->getBoolValue())
            return -1;

        return index == pair.left ? pair.right : pair.left;
    }

    return -1;
}

void VornaxelParameterManager::gestureBegin (Parameter* parameter)
{
    // A linked partner begins its own gesture alongside, so both sides are inside a gesture
    // together.
    if (parameter != nullptr)
        if (auto* partner = lookUp (getLinkedPartner (parameter->getIndex())))
            partner->beginChangeGesture();
}

void VornaxelParameterManager::gestureEnd (Parameter* parameter)
{
    if (parameter != nullptr)
        if (auto* partner = lookUp (getLinkedPartner (parameter->getIndex())))
            partner->endChangeGesture();
}

void VornaxelParameterManager::followLinkedPartner (int index)
{
    auto* source = lookUp (index);
    auto* partner = lookUp (getLinkedPartner (index));

    // The value is copied over with notification, and only while the pair's link is on.
    if (source != nullptr && partner != nullptr)
        partner->copyValueFrom (*source, true);
}

void VornaxelParameterManager::restoreLinkedPartner (int index)
{
    const auto partner = getLinkedPartner (index);

    // The partner, not the index itself, is reloaded from the preset through the product.
    if (partner >= 0)
        product.reloadParameterFromPreset (partner);
}

bool VornaxelParameterManager::isLocked (int index) const
{
    // An index counts as locked only while the padlock is closed and covers it.
    return mixPadlock.isClosed() && mixPadlock.contains (index);
}

bool VornaxelParameterManager::hasContinuousValue (const Parameter* parameter) const
{
    if (parameter == nullptr)
        return false;

    const auto index = parameter->getIndex();

    // The tap and model-step parameters are reported as having no continuous value; all others
    // defer to the base class.
    if (index == tempoTapIndex || index == delayModelNextIndex || index == delayModelPrevIndex)
        return false;

    return ParameterManager::hasContinuousValue (parameter);
}

float VornaxelParameterManager::getHostTempo() const noexcept
{
    return product.getHostTempo();
}

//==============================================================================
namespace
{
    struct Side
    {
        int time, duration, scale;
    };

    // Row 0 is the left side and row 1 the right; callers index it by side, which must be 0 or 1.
    constexpr Side sides[] { { VornaxelParameterManager::delayLeftTimeIndex, VornaxelParameterManager::delayLeftDurationIndex,
                               VornaxelParameterManager::delayLeftScaleIndex },
                             { VornaxelParameterManager::delayRightTimeIndex, VornaxelParameterManager::delayRightDurationIndex,
                               VornaxelParameterManager::delayRightScaleIndex } };
}

void VornaxelParameterManager::setNearestNote (int side, float milliseconds)
{
    auto* duration = lookUp (sides[side].duration);
    auto* scale = lookUp (sides[side].scale);
    // The nearest note is sought at the host tempo; an invalid result, or a missing duration or
    // scale parameter, leaves both unchanged.
    const auto nearest = noteValues.findNearest (milliseconds, getHostTempo());

    if (duration == nullptr || scale == nullptr || ! nearest.isValid())
        return;

    // The note index and modifier are turned into list items for the two parameters.
    duration->setIntValue (NoteRate::durationItemForNoteIndex (nearest.noteIndex), true);
    scale->setIntValue (NoteRate::scaleItemForModifier (nearest.modifier), true);
}

void VornaxelParameterManager::applyTappedInterval (int milliseconds)
{
    // A non-positive interval or a missing sync mode parameter is ignored.
    if (milliseconds <= 0 || syncMode == nullptr)
        return;

    for (int side = 0; side < 2; ++side)
    {
        // In host sync the tapped interval becomes the nearest note value on each side; otherwise
        // it goes straight into the time, so a tap of 500 sets 500.
        if (syncMode->getIntValue() == syncHost)
            setNearestNote (side, (float) milliseconds);
        else if (auto* time = lookUp (sides[side].time))
            time->setValue ((float) milliseconds, true);
    }
}

void VornaxelParameterManager::syncChanged()
{
    if (sync == nullptr)
        return;

    // Items and plain values only: this may run on the audio thread, where text would allocate.
    for (int side = 0; side < 2; ++side)
    {
        auto* time = lookUp (sides[side].time);

        if (time == nullptr)
            continue;

        // Turning sync on keeps the current time as closely as the note list allows; turning it
        // off writes the synced time, in milliseconds, back into the plain time.
        if (sync->getBoolValue())
            setNearestNote (side, time->getValue());
        else
            // No tempo gives 0, which the parameter clamps to its minimum.
            time->setValue ((float) (1000.0 * product.getSyncedDelaySeconds (side)), true);
    }
}
