/*
 * Creates, splits, reads and checks RSA keys written in JUCE's "exponent,modulus" hexadecimal
 * text. createKeyPair draws two primes with createPrime, multiplies them into the modulus, and
 * inverts the public exponent modulo (p - 1)(q - 1) to get the private one. publicKeyFor checks a
 * private key by a round trip through both exponents.
 */
#include "framework/content/PackageKeys.h"

#include <random>

namespace PackageKeys
{
namespace
{
    juce::BigInteger randomBits (int numBits, std::random_device& random)
    {
        juce::BigInteger value;

        // Bits are filled 32 at a time and the last chunk is cut to what remains, so 40 bits take
        // 32 and then 8.
        for (int bit = 0; bit < numBits; bit += 32)
            value.setBitRangeAsInt (bit, juce::jmin (32, numBits - bit), (juce::uint32) random());

        return value;
    }

    // A prime of exactly numBits bits with its top two bits set (so a product of two has twice
    // the bits) and p - 1 prime to the exponent.
    juce::BigInteger createPrime (int numBits, std::random_device& random)
    {
        const juce::BigInteger exponent (publicExponent);

        for (;;)
        {
            auto candidate = randomBits (numBits, random);
            candidate.setBit (numBits - 1);
            candidate.setBit (numBits - 2);
            candidate.setBit (0);

            // Bit 0 is set and each step adds 2, so every candidate is odd. After 8192 steps, or
            // once the candidate grows past numBits bits, a fresh random start is drawn.
            for (int step = 0; step < 8192 && candidate.getHighestBit() == numBits - 1; ++step)
            {
                if (juce::Primes::isProbablyPrime (candidate, 40))
                {
                    auto pMinusOne = candidate;
                    pMinusOne -= 1;

                    if (exponent.findGreatestCommonDivisor (pMinusOne).isOne())
                        return candidate;
                }

                candidate += 2;
            }
        }
    }

    juce::RSAKey makeKey (const juce::BigInteger& exponent, const juce::BigInteger& modulus)
    {
        return juce::RSAKey (exponent.toString (16) + "," + modulus.toString (16));
    }
}

Parts split (const juce::RSAKey& key)
{
    Parts parts;
    const auto text = key.toString();

    if (! text.containsChar (','))
        return parts;

    parts.exponent.parseString (text.upToFirstOccurrenceOf (",", false, false), 16);
    parts.modulus.parseString (text.fromFirstOccurrenceOf (",", false, false), 16);
    return parts;
}

KeyPair createKeyPair (int numBits)
{
    jassert (numBits >= 128 && numBits % 2 == 0);

    std::random_device random;
    const juce::BigInteger exponent (publicExponent);

    for (;;)
    {
        const auto p = createPrime (numBits / 2, random);
        const auto q = createPrime (numBits / 2, random);

        if (p == q)
            continue;

        auto modulus = p;
        modulus *= q;

        auto pMinusOne = p, qMinusOne = q;
        pMinusOne -= 1;
        qMinusOne -= 1;
        auto phi = pMinusOne;
        phi *= qMinusOne;

        auto privateExponent = exponent;
        privateExponent.inverseModulo (phi);

        // Each prime has numBits / 2 bits, so 1024 for a 2048-bit key. The product must still
        // reach exactly numBits bits, and a zero private exponent, meaning no inverse was found,
        // sends the loop round again.
        if (modulus.getHighestBit() == numBits - 1 && ! privateExponent.isZero())
            return { makeKey (exponent, modulus), makeKey (privateExponent, modulus) };
    }
}

std::optional<juce::RSAKey> publicKeyFor (const juce::RSAKey& privateKey)
{
    const auto parts = split (privateKey);

    if (! parts.isUsable())
        return std::nullopt;

    const juce::BigInteger exponent (publicExponent);
    const juce::BigInteger probe (0x5a17c3e5);

    auto value = probe;
    // Raising the probe to the private and then the public exponent gives the probe back only when
    // the two exponents undo each other for this modulus.
    value.exponentModulo (parts.exponent, parts.modulus);
    value.exponentModulo (exponent, parts.modulus);

    if (value != probe)
        return std::nullopt;

    return makeKey (exponent, parts.modulus);
}

std::optional<juce::RSAKey> readKeyFile (const juce::File& file)
{
    // The size cap is checked before the file is read into memory.
    if (! file.existsAsFile() || file.getSize() > 16384)
        return std::nullopt;

    const auto text = file.loadFileAsString().trim();

    // After surrounding white space is trimmed, only hexadecimal digits and commas are accepted.
    if (! text.containsChar (',') || ! text.containsOnly ("0123456789abcdefABCDEF,"))
        return std::nullopt;

    const juce::RSAKey key (text);
    return split (key).isUsable() ? std::optional<juce::RSAKey> (key) : std::nullopt;
}

juce::String digestOf (const juce::MemoryBlock& content)
{
    // Hashed from a stream: an empty block has no data pointer to hand the hasher.
    juce::MemoryInputStream stream (content, false);
    return juce::MD5 (stream).toHexString();
}
}
