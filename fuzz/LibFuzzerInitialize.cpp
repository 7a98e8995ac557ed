// libFuzzer calls this once before its first input and before its time limit is armed: the
// target runs an empty input here, so that what every target makes once (JUCE, the product, the
// throwaway signing key, whose primes take seconds to find under the sanitizers) is not charged
// to the first input's time. The replay does the same with an untimed empty input of its own.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (""), 0);
    return 0;
}
