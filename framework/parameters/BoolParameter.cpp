/*
 * Implements a two-state parameter held as an atomic int that is only ever 0 or 1, plus three
 * subclasses that change only the words they show and accept. Every setter reduces its argument to
 * a bool and goes through setBoolValue, which alone writes the value and notifies only when the
 * state flips. Each subclass's setFromText tries its own two words and hands other text to the
 * base parser, which tries the shared word lists and then reads a number as a normalised position.
 */
#include "framework/parameters/BoolParameter.h"

#include "framework/parameters/ValueParsing.h"

#include <cmath>

// Stores 1 for true and 0 for false; the getters compare against 1, so no other number may reach
// this field.
BoolParameter::BoolParameter (int indexToUse, const juce::String& nameToUse, bool initialValue)
    : Parameter (indexToUse, nameToUse),
      value (initialValue ? 1 : 0)
{
}

// Reached through clone: takes the source's current state in one atomic read, under the index and
// name the copy is given.
BoolParameter::BoolParameter (const BoolParameter& other, int indexToUse, const juce::String& nameToUse)
    : Parameter (other, indexToUse, nameToUse),
      value (other.value.load())
{
}

std::unique_ptr<Parameter> BoolParameter::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new BoolParameter (*this, indexToUse, nameToUse));
}

float BoolParameter::getValue() const { return value.load() == 1 ? 1.0f : 0.0f; }
float BoolParameter::getNormalisedValue() const { return getValue(); }
int BoolParameter::getIntValue() const { return value.load(); }
bool BoolParameter::getBoolValue() const { return value.load() == 1; }
juce::String BoolParameter::getText() const { return getBoolValue() ? "true" : "false"; }
juce::var BoolParameter::getVarValue() const { return getBoolValue(); }

void BoolParameter::setBoolValue (bool b, bool notify)
{
    const auto newValue = b ? 1 : 0;

    // exchange writes unconditionally and returns the previous state, so listeners hear only a
    // real flip: setting true twice notifies once, and notify = false still changes the value.
    if (value.exchange (newValue) != newValue && notify)
        notifyValueChanged();
}

// Not-a-number compares false both ways, so it reads as false.
void BoolParameter::setValue (float v, bool notify) { setBoolValue (v < 0.0f || v > 0.0f, notify); }

void BoolParameter::setNormalisedValue (float n, bool notify)
{
    // Not-a-number counts as 0. Clamped, then split at one half: 0.5 reads as true, 0.49 as false,
    // 7.0 as true.
    const auto clamped = std::isnan (n) ? 0.0f : juce::jlimit (0.0f, 1.0f, n);
    setBoolValue (clamped >= 0.5f, notify);
}

void BoolParameter::setIntValue (int i, bool notify) { setBoolValue (i != 0, notify); }
// Uses the other parameter's own getBoolValue, so a FloatParameter source is true from normalised
// 0.5 up and an IntParameter one whenever it is off its minimum.
void BoolParameter::copyValueFrom (const Parameter& other, bool notify) { setBoolValue (other.getBoolValue(), notify); }

// Matching is case-sensitive: "True" or "YES" is in neither list and falls through to number
// parsing in setFromText.
bool BoolParameter::isTrueText (const juce::String& text)
{
    return text == "true" || text == "1" || text == "on" || text == "yes";
}

bool BoolParameter::isFalseText (const juce::String& text)
{
    return text == "false" || text == "0" || text == "off" || text == "no";
}

void BoolParameter::setFromText (const juce::String& text, bool notify)
{
    if (isTrueText (text))
        setBoolValue (true, notify);
    else if (isFalseText (text))
        setBoolValue (false, notify);
    else
        setNormalisedValue (leadingRealNumber (text), notify);
}

//==============================================================================
StateParameter::StateParameter (int indexToUse, const juce::String& nameToUse, bool initialValue)
    : BoolParameter (indexToUse, nameToUse, initialValue)
{
}

StateParameter::StateParameter (const StateParameter& other, int indexToUse, const juce::String& nameToUse)
    : BoolParameter (other, indexToUse, nameToUse)
{
}

std::unique_ptr<Parameter> StateParameter::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new StateParameter (*this, indexToUse, nameToUse));
}

juce::String StateParameter::getText() const { return getBoolValue() ? "On" : "Off"; }

void StateParameter::setFromText (const juce::String& text, bool notify)
{
    // Any case of "on" or "off"; other text, such as "true" or "1", still reaches the base lists.
    if (text.equalsIgnoreCase ("on"))
        setBoolValue (true, notify);
    else if (text.equalsIgnoreCase ("off"))
        setBoolValue (false, notify);
    else
        BoolParameter::setFromText (text, notify);
}

//==============================================================================
LogicParameter::LogicParameter (int indexToUse, const juce::String& nameToUse, bool initialValue)
    : BoolParameter (indexToUse, nameToUse, initialValue)
{
}

LogicParameter::LogicParameter (const LogicParameter& other, int indexToUse, const juce::String& nameToUse)
    : BoolParameter (other, indexToUse, nameToUse)
{
}

std::unique_ptr<Parameter> LogicParameter::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new LogicParameter (*this, indexToUse, nameToUse));
}

juce::String LogicParameter::getText() const { return getBoolValue() ? "1" : "0"; }

void LogicParameter::setFromText (const juce::String& text, bool notify)
{
    // Both words are in the base lists too, so this gives the same result the base would; other
    // text falls through unchanged.
    if (text == "1")
        setBoolValue (true, notify);
    else if (text == "0")
        setBoolValue (false, notify);
    else
        BoolParameter::setFromText (text, notify);
}

//==============================================================================
AnswerParameter::AnswerParameter (int indexToUse, const juce::String& nameToUse, bool initialValue)
    : BoolParameter (indexToUse, nameToUse, initialValue)
{
}

AnswerParameter::AnswerParameter (const AnswerParameter& other, int indexToUse, const juce::String& nameToUse)
    : BoolParameter (other, indexToUse, nameToUse)
{
}

std::unique_ptr<Parameter> AnswerParameter::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new AnswerParameter (*this, indexToUse, nameToUse));
}

juce::String AnswerParameter::getText() const { return getBoolValue() ? "yes" : "no"; }

void AnswerParameter::setFromText (const juce::String& text, bool notify)
{
    // Exact matches only: "Yes" misses here and, the base lists being case-sensitive too, ends up
    // read as a number.
    if (text == "yes")
        setBoolValue (true, notify);
    else if (text == "no")
        setBoolValue (false, notify);
    else
        BoolParameter::setFromText (text, notify);
}
