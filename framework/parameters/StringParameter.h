#pragma once

#include "framework/parameters/Parameter.h"

/** A text value under a read-write lock, since a juce::String cannot be exchanged atomically.
    Its setters allocate and lock: not for the audio thread. */
class StringParameter : public Parameter
{
public:
    StringParameter (int index, const juce::String& name, const juce::String& text);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;

    /** The text's leading real number. */
    [[nodiscard]] float getValue() const override;
    [[nodiscard]] float getNormalisedValue() const override;
    [[nodiscard]] int getIntValue() const override;
    /** "true" is true and "false" false; any other text is true when its leading number is not 0. */
    [[nodiscard]] bool getBoolValue() const override;
    [[nodiscard]] juce::String getText() const override;
    [[nodiscard]] juce::var getVarValue() const override;

    void setValue (float value, bool notify) override;
    void setNormalisedValue (float value, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& other, bool notify) override;

private:
    StringParameter (const StringParameter& other, int index, const juce::String& name);

    void storeText (const juce::String& newText, bool notify);

    mutable juce::ReadWriteLock lock;
    juce::String text;
};
