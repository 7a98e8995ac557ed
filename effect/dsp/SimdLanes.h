#pragma once

#include <atomic>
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

    // Generic over the width, and always inlined: no wide vector crosses a call, so the warning
    // about the calling convention of wide vectors does not apply.
   #pragma GCC diagnostic push
   #pragma GCC diagnostic ignored "-Wpsabi"

    /** Lanes that are infinite or not a number become 0. */
    template <typename Vector>
    [[gnu::always_inline]] inline Vector finiteOrZero (Vector x) noexcept
    {
        using Mask = decltype (x == x);
        return (Vector) ((Mask) x & (Mask) ((x - x) == Vector {}));
    }

    /** Each lane from x where the mask's lane is set, else from y. */
    template <typename Vector, typename Mask>
    [[gnu::always_inline]] inline Vector select (Mask lanes, Vector x, Vector y) noexcept
    {
        return (Vector) (((Mask) x & lanes) | ((Mask) y & ~lanes));
    }

    template <typename Vector>
    [[gnu::always_inline]] inline bool allFinite (Vector x) noexcept
    {
        const auto ok = (x - x) == Vector {};
        bool all = true;

        for (int i = 0; i < (int) (sizeof (Vector) / sizeof (x[0])); ++i)
            all = all && ok[i];

        return all;
    }
   #pragma GCC diagnostic pop

    /** Eight lanes, for code compiled for processors with 256-bit registers (a function marked
        wideTarget and called only when wideLanesAvailable). Elsewhere the compiler splits
        them into two halves. */
    using Float8 = float __attribute__ ((vector_size (32)));
    using Int8 = int __attribute__ ((vector_size (32)));
    using Double4 = double __attribute__ ((vector_size (32)));
    using Long4 = long long __attribute__ ((vector_size (32)));

   #if defined (__x86_64__) || defined (__i386__)
    #define VORNAXEL_WIDE_TARGET __attribute__ ((target ("avx2")))
   #else
    #define VORNAXEL_WIDE_TARGET
   #endif

    /** Cleared, the narrow code runs even where the wide could: lets a test compare the two. */
    inline std::atomic<bool>& wideLanesAllowed() noexcept
    {
        static std::atomic<bool> allowed { true };
        return allowed;
    }

    /** Whether this processor and its system run the wide code. Multiplications and additions
        round the same in either width, and no fused multiply-add is used, so the wide code gives
        the same results as the narrow. */
    inline bool wideLanesAvailable() noexcept
    {
       #if defined (__x86_64__) || defined (__i386__)
        static const bool available = __builtin_cpu_supports ("avx2");
        return available && wideLanesAllowed().load (std::memory_order_relaxed);
       #else
        return false;
       #endif
    }

    // Always inlined into their callers, so no wide vector crosses a call: the warning about
    // the calling convention of wide vectors does not apply.
   #pragma GCC diagnostic push
   #pragma GCC diagnostic ignored "-Wpsabi"
    template <typename Vector>
    [[gnu::always_inline]] inline Vector loadLanes (const float* p) noexcept
    {
        Vector v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    template <typename Vector>
    [[gnu::always_inline]] inline void storeLanes (float* p, Vector v) noexcept
    {
        std::memcpy (p, &v, sizeof (v));
    }
   #pragma GCC diagnostic pop
}
