#pragma once

#include <cstring>

#if ! (defined (__GNUC__) || defined (__clang__))
 #error "The DSP blocks use the GCC / Clang vector extensions"
#endif

/** Short vectors for running the two sides of a stereo stage, or the two branches of a
    half-band pair per side, in one instruction. Element-wise operators come with the compiler;
    these helpers add loads, stores and the finiteness tests. */
namespace SimdLanes
{
    using Float4 = float __attribute__ ((vector_size (16)));
    using Int4 = int __attribute__ ((vector_size (16)));
    using Double2 = double __attribute__ ((vector_size (16)));
    using Long2 = long long __attribute__ ((vector_size (16)));

    inline Float4 load (const float* p) noexcept
    {
        Float4 v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    inline void store (float* p, Float4 v) noexcept
    {
        std::memcpy (p, &v, sizeof (v));
    }

    /** Lanes that are infinite or not a number become 0. */
    inline Float4 finiteOrZero (Float4 x) noexcept
    {
        return (Float4) ((Int4) x & (Int4) ((x - x) == 0.0f));
    }

    inline Double2 finiteOrZero (Double2 x) noexcept
    {
        return (Double2) ((Long2) x & (Long2) ((x - x) == 0.0));
    }

    inline bool allFinite (Float4 x) noexcept
    {
        const auto ok = (x - x) == 0.0f;
        return ok[0] && ok[1] && ok[2] && ok[3];
    }
}
