#pragma once

#include "framework/parameters/Parameter.h"

/**
    A float value in a range. The plain and the normalised value are both kept, so that a
    curved subclass never inverts its curve to answer getNormalisedValue. They are two
    atomics: a reader on another thread may briefly see a new plain value with the old
    normalised one.
*/
class FloatParameter : public Parameter
{
public:
    /** The range runs from the smaller to the larger of a and b; the value is clamped into it. */
    FloatParameter (int index, const juce::String& name, float a, float b, float value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;

    [[nodiscard]] float getValue() const override;
    [[nodiscard]] float getNormalisedValue() const override;
    [[nodiscard]] int getIntValue() const override;
    [[nodiscard]] bool getBoolValue() const override;
    [[nodiscard]] juce::String getText() const override;
    [[nodiscard]] juce::var getVarValue() const override;

    void setValue (float value, bool notify) override;
    void setNormalisedValue (float value, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& other, bool notify) override;

    /** The plain value at a normalised position; linear here, curved in subclasses. */
    [[nodiscard]] virtual float fromNormalised (float normalised) const;
    /** The normalised position of a plain value; 0 when the range is a single value. */
    [[nodiscard]] virtual float toNormalised (float value) const;

    [[nodiscard]] float getMinimum() const noexcept { return minimum; }
    [[nodiscard]] float getMaximum() const noexcept { return maximum; }

protected:
    FloatParameter (const FloatParameter& other, int index, const juce::String& name);

    /** Curved subclasses call this from their constructor, since toNormalised is virtual. */
    void resetNormalisedFromValue();

private:
    void storeValue (float value, bool notify);
    [[nodiscard]] float clampToRange (float value) const noexcept;

    float minimum;
    float maximum;
    std::atomic<float> value;
    std::atomic<float> normalised;
};
