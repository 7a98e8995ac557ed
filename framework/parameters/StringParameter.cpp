/*
 * Holds one text under a read-write lock; every value is stored as that text. Each numeric getter
 * takes the text under the read lock and parses it with the ValueParsing helpers. Each setter
 * converts its argument to text and goes through storeText, which replaces the text under the
 * write lock. storeText notifies only after releasing that lock.
 */
#include "framework/parameters/StringParameter.h"

#include "framework/parameters/ValueParsing.h"

StringParameter::StringParameter (int indexToUse, const juce::String& nameToUse, const juce::String& initialText)
    : Parameter (indexToUse, nameToUse),
      text (initialText)
{
}

// The other parameter's text is read through its getter, so that parameter's lock is held while
// copying.
StringParameter::StringParameter (const StringParameter& other, int indexToUse, const juce::String& nameToUse)
    : Parameter (other, indexToUse, nameToUse),
      text (other.getText())
{
}

std::unique_ptr<Parameter> StringParameter::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new StringParameter (*this, indexToUse, nameToUse));
}

juce::String StringParameter::getText() const
{
    const juce::ScopedReadLock guard (lock);
    return text;
}

float StringParameter::getValue() const { return leadingRealNumber (getText()); }
// The parsed number is clamped rather than mapped from a range: "0.25" gives 0.25, "7" gives 1,
// "-3" gives 0.
float StringParameter::getNormalisedValue() const { return juce::jlimit (0.0f, 1.0f, getValue()); }
int StringParameter::getIntValue() const { return leadingInteger (getText()); }
juce::var StringParameter::getVarValue() const { return getText(); }

bool StringParameter::getBoolValue() const
{
    const auto current = getText();

    if (current == "true")
        return true;

    if (current == "false")
        return false;

    // Any other text falls back to its leading number: "1.5 dB" is true, while "abc" is false
    // because no number reads as 0.
    return leadingRealNumber (current) != 0.0f;
}

void StringParameter::storeText (const juce::String& newText, bool notify)
{
    {
        const juce::ScopedWriteLock guard (lock);

        // An unchanged text returns without notifying, so listeners hear only real changes.
        if (text == newText)
            return;

        text = newText;
    }

    // Notifying after the write lock is released lets a listener call getText without waiting on
    // this writer.
    if (notify)
        notifyValueChanged();
}

void StringParameter::setValue (float v, bool notify) { storeText (juce::String (v), notify); }
void StringParameter::setNormalisedValue (float v, bool notify) { storeText (juce::String (v), notify); }
void StringParameter::setIntValue (int i, bool notify) { storeText (juce::String (i), notify); }
void StringParameter::setBoolValue (bool b, bool notify) { storeText (b ? "true" : "false", notify); }
void StringParameter::setFromText (const juce::String& newText, bool notify) { storeText (newText, notify); }
void StringParameter::copyValueFrom (const Parameter& other, bool notify) { storeText (other.getText(), notify); }
