#pragma once

#include <juce_cryptography/juce_cryptography.h>

/** The public key the factory packages are checked against. */
[[nodiscard]] const juce::RSAKey& getFactoryPackageKey();

/** Its text, "exponent,modulus" in hexadecimal. Defined by a source the build generates from the
    signing key (target vornaxel_keys), so every executable that opens factory packages links
    that target after the library. */
[[nodiscard]] const char* getFactoryPackageKeyText() noexcept;
