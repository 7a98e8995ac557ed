/*
 * Parses the generated key text once and returns that same key on every call.
 */
#include "framework/content/FactoryPackageKey.h"

const juce::RSAKey& getFactoryPackageKey()
{
    static const juce::RSAKey key (getFactoryPackageKeyText());
    return key;
}
