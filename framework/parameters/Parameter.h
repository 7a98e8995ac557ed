#pragma once

#include "framework/core/DeferredUpdater.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class Parameter;

/** Turns a parameter's value into its display text, in place of display format 0. */
class ParameterTextConverter
{
public:
    virtual ~ParameterTextConverter() = default;
    [[nodiscard]] virtual juce::String getText (const Parameter& parameter) const = 0;
};

/**
    One named, numbered plug-in value that automation, widgets, MIDI controllers, presets
    and the saved state read and write. The value lives in the subclasses.

    Notification has two speeds. Synchronous listeners are told at once, on the thread
    that changed the value; they must be safe on the audio thread and must not destroy the
    parameter. Asynchronous listeners are told later on the message thread: any number of
    changes before a delivery reach them as one parameterChanged call, and one delivery
    always reports value, then gesture begin, then gesture end. Lists are walked from the
    last added listener to the first; a listener may remove itself during its call.

    Thread rules: values are atomics and the value path takes no lock or allocation
    (StringParameter aside). The synchronous list is filled before processing starts and
    emptied after it ends; the asynchronous list is changed only on the message thread.
    Properties (name, unit, flags, format) are set right after construction.
*/
class Parameter : public DeferredUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterChanged (Parameter* parameter) = 0;
        virtual void gestureBegin (Parameter*) {}
        virtual void gestureEnd (Parameter*) {}
    };

    Parameter();
    Parameter (int index, const juce::String& name);
    ~Parameter() override;

    Parameter (const Parameter&) = delete;
    Parameter& operator= (const Parameter&) = delete;

    /** Same class, range, value, unit, format and flags under another index and name, with no listeners. */
    [[nodiscard]] virtual std::unique_ptr<Parameter> clone (int index, const juce::String& name) const = 0;

    [[nodiscard]] virtual float getValue() const = 0;
    [[nodiscard]] virtual float getNormalisedValue() const = 0;
    [[nodiscard]] virtual int getIntValue() const = 0;
    [[nodiscard]] virtual bool getBoolValue() const = 0;
    /** The value text without unit: what presets and the state store. */
    [[nodiscard]] virtual juce::String getText() const = 0;
    [[nodiscard]] virtual juce::var getVarValue() const = 0;

    // Every setter clamps to the range, stores atomically, and notifies only when the
    // stored value changed and notify is true.
    virtual void setValue (float value, bool notify) = 0;
    virtual void setNormalisedValue (float value, bool notify) = 0;
    virtual void setIntValue (int value, bool notify) = 0;
    /** True stores the maximum, false the minimum. */
    virtual void setBoolValue (bool value, bool notify) = 0;
    /** The inverse of getText. */
    virtual void setFromText (const juce::String& text, bool notify) = 0;
    virtual void copyValueFrom (const Parameter& other, bool notify) = 0;

    /** The display text with unit, by the display format. Never stored. */
    [[nodiscard]] juce::String getFormattedText() const;
    /** The inverse of getFormattedText, for texts a user types: see ValueTextParser.h. */
    void setFromFormattedText (const juce::String& text, bool notify);

    /** How many values the normalised range holds, evenly spaced from 0 to 1; 0 for a
        continuous value. Hosts draw steps and step their automation by it. */
    [[nodiscard]] virtual int getNumSteps() const  { return 0; }
    /** A switch between two values, which hosts draw as one. */
    [[nodiscard]] virtual bool isBoolean() const   { return false; }

    /** Copies name, unit, converter, index, flags and format; listeners and pending deliveries stay. */
    void copyPropertiesFrom (const Parameter& other);

    void notifyValueChanged();
    void beginChangeGesture();
    void endChangeGesture();
    [[nodiscard]] bool isInGesture() const noexcept { return inGesture.load() != 0; }

    /** A null listener, or one already in the list, is ignored. */
    void addSynchronousListener (Listener* listener);
    void removeSynchronousListener (Listener* listener);
    /** Message thread only. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    [[nodiscard]] const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }
    [[nodiscard]] const juce::String& getUnit() const noexcept { return unit; }
    void setUnit (const juce::String& newUnit) { unit = newUnit; }
    [[nodiscard]] int getIndex() const noexcept { return index; }
    void setIndex (int newIndex) noexcept { index = newIndex; }
    [[nodiscard]] bool isAutomatable() const noexcept { return automatable; }
    void setAutomatable (bool shouldBeAutomatable) noexcept { automatable = shouldBeAutomatable; }
    [[nodiscard]] bool isMeta() const noexcept { return meta; }
    void setMeta (bool shouldBeMeta) noexcept { meta = shouldBeMeta; }
    [[nodiscard]] bool affectsLatency() const noexcept { return latencyAffected; }
    void setAffectsLatency (bool shouldAffectLatency) noexcept { latencyAffected = shouldAffectLatency; }
    /** Display format id 0..20; see ValueTextFormatter.h. */
    [[nodiscard]] int getFormat() const noexcept { return format; }
    void setFormat (int newFormat) noexcept { format = newFormat; }
    /** Not owned; may be null. */
    [[nodiscard]] ParameterTextConverter* getTextConverter() const noexcept { return textConverter; }
    void setTextConverter (ParameterTextConverter* converter) noexcept { textConverter = converter; }

protected:
    /** For clones: the other's properties under a new index and name, no listeners, nothing pending. */
    Parameter (const Parameter& other, int index, const juce::String& name);

    /** Delivers the pending value change and gesture events to the asynchronous listeners. */
    void handleDeferredUpdate() override;

private:
    using ListenerArray = juce::Array<Listener*>;
    using ListenerCall = void (Listener::*) (Parameter*);
    struct AsyncWalk;

    void callSynchronousListeners (ListenerCall call);
    [[nodiscard]] bool callAsynchronousListeners (ListenerCall call);

    juce::String name;
    juce::String unit;
    ParameterTextConverter* textConverter = nullptr;
    int index = -1;
    bool automatable = false;
    bool meta = false;
    bool latencyAffected = false;
    int format = 0;

    ListenerArray synchronousListeners;
    ListenerArray listeners;
    std::atomic<int> asynchronousListenerCount { 0 };
    AsyncWalk* activeAsyncWalks = nullptr;

    std::atomic<int> inGesture { 0 };
    std::atomic<int> pendingValueChange { 0 };
    std::atomic<int> pendingGestureBegin { 0 };
    std::atomic<int> pendingGestureEnd { 0 };
};
