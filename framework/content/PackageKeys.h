#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <optional>

/** The RSA keys packages are signed and checked with. A key's text is JUCE's: two hexadecimal
    numbers separated by a comma, the exponent first, then the modulus. */
namespace PackageKeys
{
    inline constexpr int publicExponent = 65537;
    inline constexpr int defaultModulusBits = 2048;

    struct Parts
    {
        juce::BigInteger exponent, modulus;

        [[nodiscard]] bool isUsable() const  { return exponent > 0 && modulus > 1; }
    };

    struct KeyPair
    {
        juce::RSAKey publicKey, privateKey;
    };

    /** The exponent and modulus of a key; both zero when its text is not of that form. */
    [[nodiscard]] Parts split (const juce::RSAKey& key);

    /** A new pair with the public exponent 65537 and a modulus of exactly numBits bits (even,
        at least 128), from the system's random source. */
    [[nodiscard]] KeyPair createKeyPair (int numBits = defaultModulusBits);

    /** A key written to a file as its text; none when the file is missing, large, or holds
        anything but a usable key. */
    [[nodiscard]] std::optional<juce::RSAKey> readKeyFile (const juce::File& file);

    /** The lower-case hexadecimal MD5 digest of the bytes a package's signature covers. An
        empty block has the digest of no bytes. */
    [[nodiscard]] juce::String digestOf (const juce::MemoryBlock& content);

    /** The public half of a private key made by createKeyPair, checked by a round trip; none
        when the key does not belong to the exponent 65537. */
    [[nodiscard]] std::optional<juce::RSAKey> publicKeyFor (const juce::RSAKey& privateKey);
}
