#pragma once

#include <juce_core/juce_core.h>

#include <utility>

/** Two texts that different threads read and replace. Each read returns a whole text as it was
    stored, and reads never wait for more than a reference-count change. */
class StringPair
{
public:
    StringPair() = default;
    StringPair (const juce::String& firstText, const juce::String& secondText) : first (firstText), second (secondText) {}

    StringPair (const StringPair&) = delete;
    StringPair& operator= (const StringPair&) = delete;

    [[nodiscard]] juce::String getFirst() const   { const juce::SpinLock::ScopedLockType sl (lock); return first; }
    [[nodiscard]] juce::String getSecond() const  { const juce::SpinLock::ScopedLockType sl (lock); return second; }

    /** Both texts as one consistent pair. */
    [[nodiscard]] std::pair<juce::String, juce::String> get() const
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return { first, second };
    }

    void setFirst (juce::String text)    { swapIn (first, text); }
    void setSecond (juce::String text)   { swapIn (second, text); }

    void set (juce::String firstText, juce::String secondText)
    {
        {
            const juce::SpinLock::ScopedLockType sl (lock);
            std::swap (first, firstText);
            std::swap (second, secondText);
        }
        // The old texts are released here, outside the lock.
    }

private:
    void swapIn (juce::String& target, juce::String& text)
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        std::swap (target, text);
    }

    mutable juce::SpinLock lock;
    juce::String first, second;
};
