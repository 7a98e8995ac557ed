/*
 * Declares the switch parameter and three subclasses that share its single atomic state and differ
 * in the words they show and accept; each subclass overrides clone so that a copy keeps its own
 * text forms.
 */
#pragma once

#include "framework/parameters/Parameter.h"

/** A switch. The subclasses differ only in their text forms. */
class BoolParameter : public Parameter
{
public:
    /* A true argument stores 1 and false stores 0; construction sends no notification. */
    BoolParameter (int index, const juce::String& name, bool value);

    /* Returns a new object of the same class carrying the current state under the given index and
       name. */
    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;

    [[nodiscard]] float getValue() const override;
    /* Equal to getValue: a switch's normalised range is just its two ends. */
    [[nodiscard]] float getNormalisedValue() const override;
    [[nodiscard]] int getIntValue() const override;
    [[nodiscard]] bool getBoolValue() const override;
    /** "true" or "false". */
    [[nodiscard]] juce::String getText() const override;
    [[nodiscard]] juce::var getVarValue() const override;

    void setValue (float value, bool notify) override;
    void setNormalisedValue (float value, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    /** "true", "1", "on", "yes" and "false", "0", "off", "no", exactly; any other text is
        read as a normalised number. */
    void setFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& other, bool notify) override;

    [[nodiscard]] int getNumSteps() const override  { return 2; }
    [[nodiscard]] bool isBoolean() const override   { return true; }

    /* Case-sensitive word lists; the subclasses' parsers reach them through
       BoolParameter::setFromText. */
    [[nodiscard]] static bool isTrueText (const juce::String& text);
    [[nodiscard]] static bool isFalseText (const juce::String& text);

protected:
    /* Protected so each subclass's private copy constructor can chain to it from clone. */
    BoolParameter (const BoolParameter& other, int index, const juce::String& name);

private:
    /* Only ever 0 or 1; atomic, so a read from another thread sees a whole value. */
    std::atomic<int> value;
};

/** Shown "On"/"Off"; reads "on" and "off" in any letter case. */
class StateParameter : public BoolParameter
{
public:
    StateParameter (int index, const juce::String& name, bool value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] juce::String getText() const override;
    void setFromText (const juce::String& text, bool notify) override;

private:
    /* Private: copies are made only through clone. */
    StateParameter (const StateParameter& other, int index, const juce::String& name);
};

/** Shown "1"/"0". */
class LogicParameter : public BoolParameter
{
public:
    LogicParameter (int index, const juce::String& name, bool value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] juce::String getText() const override;
    void setFromText (const juce::String& text, bool notify) override;

private:
    LogicParameter (const LogicParameter& other, int index, const juce::String& name);
};

/** Shown "yes"/"no". */
class AnswerParameter : public BoolParameter
{
public:
    AnswerParameter (int index, const juce::String& name, bool value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] juce::String getText() const override;
    void setFromText (const juce::String& text, bool notify) override;

private:
    AnswerParameter (const AnswerParameter& other, int index, const juce::String& name);
};
