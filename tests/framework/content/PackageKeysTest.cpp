/*
 * Checks the key pairs that sign packages. A generated pair carries exponent 65537 and a modulus
 * of exactly the requested bit count. A private key yields its public half only when it has that
 * form. A hash from PackageWriter::sign passes PackageArchive::digestFromHashText only under the
 * matching public key.
 */
#include "framework/content/PackageArchive.h"
#include "tests/framework/content/PackageFixtures.h"

#include <gtest/gtest.h>

using namespace package_fixtures;

TEST (PackageKeys, PairsHaveTheFixedExponentAndExactModulusSize)
{
    for (const int bits : { 256, 512 })
    {
        SCOPED_TRACE (bits);
        const auto pair = PackageKeys::createKeyPair (bits);
        const auto publicParts = PackageKeys::split (pair.publicKey);
        const auto privateParts = PackageKeys::split (pair.privateKey);

        EXPECT_EQ (publicParts.exponent, juce::BigInteger (65537));
        // A modulus of exactly n bits has its highest set bit at index n - 1, so 512 bits gives
        // 511.
        EXPECT_EQ (publicParts.modulus.getHighestBit(), bits - 1);
        EXPECT_EQ (privateParts.modulus, publicParts.modulus);

        // Signing and checking are inverse for any digest below the modulus.
        juce::BigInteger value;
        value.parseString ("f0e1d2c3b4a5968778695a4b3c2d1e0f", 16);
        auto signature = value;
        // The private and then the public exponent, mod the same modulus, give back the value
        // because the value is smaller than the modulus: 128 bits against a modulus of at least
        // 256.
        signature.exponentModulo (privateParts.exponent, privateParts.modulus);
        signature.exponentModulo (publicParts.exponent, publicParts.modulus);
        EXPECT_EQ (signature, value);

        const auto derived = PackageKeys::publicKeyFor (pair.privateKey);
        ASSERT_TRUE (derived.has_value());
        EXPECT_EQ (derived->toString(), pair.publicKey.toString());
    }
}

TEST (PackageKeys, ForeignOrBrokenPrivateKeysHaveNoPublicHalf)
{
    EXPECT_FALSE (PackageKeys::publicKeyFor (juce::RSAKey()).has_value());
    EXPECT_FALSE (PackageKeys::publicKeyFor (juce::RSAKey ("zz")).has_value());
    EXPECT_FALSE (PackageKeys::publicKeyFor (signingKeys().publicKey).has_value()) << "a public key is no private key";

    // A pair whose exponent is not 65537 is not ours.
    juce::RSAKey publicKey, privateKey;
    const int seeds[] = { 1, 2, 3, 4 };
    // The library's own generator picks the exponent itself, and the assert below guards the
    // premise that it is not 65537.
    juce::RSAKey::createKeyPair (publicKey, privateKey, 256, seeds, 4);
    ASSERT_NE (PackageKeys::split (publicKey).exponent, juce::BigInteger (65537));
    EXPECT_FALSE (PackageKeys::publicKeyFor (privateKey).has_value());
}

TEST (PackageKeys, SignedContentPassesTheArchiveCheck)
{
    const auto content = bytesOf ("inner archive bytes");
    const auto hash = PackageWriter::sign (content, signingKeys().privateKey);

    EXPECT_EQ (PackageArchive::digestFromHashText (hash, signingKeys().publicKey), juce::MD5 (content).toHexString());
    EXPECT_NE (PackageArchive::digestFromHashText (hash, otherKeys().publicKey), juce::MD5 (content).toHexString());
    // An empty key gives an empty hash rather than a signature.
    EXPECT_TRUE (PackageWriter::sign (content, juce::RSAKey()).isEmpty());
}
