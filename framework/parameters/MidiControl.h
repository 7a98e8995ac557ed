#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class Parameter;
class ParameterManager;

/** Maps MIDI continuous controllers 0..127 to parameters, at most one parameter per controller and
    one controller per parameter, and turns controller messages into parameter changes. While a
    learn target is set, the next controller moved takes the target.

    Threads:
    - handleControllerMessage runs on the audio thread; it allocates nothing and takes no lock. It
      is the only writer of the learn-step state (lastTarget, lastTargetSlot, displaced).
    - Learn, assign, the map readers and writers run on the message thread (createXml may also run
      on the host's state thread). The slots and the learn target are atomics, so the map can be
      read while the audio thread changes it.
    - Listeners are added and removed while no audio runs (set-up and destruction); they are
      called on the audio thread, the last added first. */
class MidiControl
{
public:
    static constexpr int numControllers = 128;

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Audio thread: a controller has just set the parameter. */
        virtual void midiControlParameterChanged (MidiControl*, Parameter*) {}
    };

    explicit MidiControl (ParameterManager& manager);
    ~MidiControl();

    /** Called when a learn begins, and when it ends or is cancelled; may be left empty. */
    std::function<void()> learnStarted;
    std::function<void()> learnEnded;

    //==============================================================================
    /** Moves the parameter to the controller (-1 unassigns); whatever held that controller is
        dropped. Returns the controller the parameter held before, or -1. */
    int assign (Parameter* parameter, int controller);

    /** Audio thread: applies one controller message (any other message is ignored). */
    void handleControllerMessage (const juce::MidiMessage& message) noexcept;

    [[nodiscard]] Parameter* getParameterForController (int controller) const noexcept;

    /** -1 when the parameter has no controller. */
    [[nodiscard]] int getControllerForParameter (const Parameter* parameter) const noexcept;

    /** Unassigns every controller. */
    void clear() noexcept;

    //==============================================================================
    /** "MidiControlMap" with one "assign" child (CC, param) per mapped controller. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> createXml() const;

    /** Replaces the whole map; refuses (changing nothing) a null element, a foreign tag, or a map
        of another application once the application name is set. */
    void loadFromXml (const juce::XmlElement* element);

    /** Reads the file through the safe XML reader, then loadFromXml. */
    void loadFromFile (const juce::File& file);

    void setApplicationName (const juce::String& name);
    [[nodiscard]] juce::String getApplicationName() const;

    //==============================================================================
    /** Starts (or retargets) a learn; the map is backed up only when no learn was running. */
    void beginLearn (Parameter* parameter);

    /** Ends a running learn, keeping what it did. */
    void endLearn();

    /** Ends a running learn, putting every slot back as it was when the learn began. */
    void cancelLearn();

    [[nodiscard]] bool isLearning() const noexcept           { return learnTarget.load() != nullptr; }
    [[nodiscard]] Parameter* getLearnTarget() const noexcept { return learnTarget.load(); }

    //==============================================================================
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    int findSlot (const Parameter* parameter) const noexcept;
    void learnStep (int controller) noexcept;

    ParameterManager& manager;
    juce::ListenerList<Listener> listeners;

    mutable std::mutex applicationNameLock;  // never taken on the audio thread
    juce::String applicationName;

    std::atomic<Parameter*> learnTarget { nullptr };
    // Raised by every new learn session, so the audio thread drops learn-step state left from an
    // earlier session even when the same parameter is learned again.
    std::atomic<std::uint32_t> learnSession { 0 };

    std::array<std::atomic<Parameter*>, numControllers> slots {};

    // Audio-thread learn state.
    Parameter* lastTarget = nullptr;
    int lastTargetSlot = -1;
    Parameter* displaced = nullptr;
    std::uint32_t lastSession = 0;

    std::array<Parameter*, numControllers> backup {};

    JUCE_DECLARE_NON_COPYABLE (MidiControl)
};
