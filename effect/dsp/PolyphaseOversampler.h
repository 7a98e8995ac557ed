#pragma once

#include <memory>
#include <vector>

/** A polyphase FIR interpolator and decimator pair by a factor L, sharing one windowed-sinc
    prototype of L x T taps (T taps per phase). The prototype is built once per process for each
    (L, T) and shared by every instance.

    Both directions are causal, linear in phase and together delay a signal by T + 1 - 1/L
    samples of the base rate (each side holds its newest sample one position apart from the
    rest of its window).
*/
class PolyphaseOversampler
{
public:
    struct Tables;

    /** Allocates the rings; factor and taps of at least 1. */
    PolyphaseOversampler (int factor, int taps);
    ~PolyphaseOversampler();

    PolyphaseOversampler (PolyphaseOversampler&&) noexcept;
    PolyphaseOversampler& operator= (PolyphaseOversampler&&) noexcept;

    [[nodiscard]] int getFactor() const noexcept                { return factor; }
    [[nodiscard]] int getTaps() const noexcept                  { return taps; }

    /** The prototype, factor x taps coefficients (the last one 0). */
    [[nodiscard]] const std::vector<float>& getPrototype() const noexcept;

    /** One base-rate sample in, factor sub-samples out. */
    void interpolate (float x, float* subSamples) noexcept;

    /** factor sub-samples in, one base-rate sample out. */
    [[nodiscard]] float decimate (const float* subSamples) noexcept;

    /** count base-rate samples in, count x factor sub-samples out; the same as count single
        calls, in wider vector lanes where the processor has them. */
    void interpolate (const float* x, int count, float* subSamples) noexcept;

    /** count x factor sub-samples in, count base-rate samples out. */
    void decimate (const float* subSamples, int count, float* y) noexcept;

    /** Clears both rings. */
    void reset() noexcept;

private:
    template <typename Vector> void interpolateBlock (const float* x, int count, float* subSamples) noexcept;
    template <typename Vector> void decimateBlock (const float* subSamples, int count, float* y) noexcept;
    void interpolateWide (const float* x, int count, float* subSamples) noexcept;
    void decimateWide (const float* subSamples, int count, float* y) noexcept;
    void interpolateByFourWide (const float* x, int count, float* subSamples) noexcept;
    void decimateByFourWide (const float* subSamples, int count, float* y) noexcept;

    static constexpr int timeLaneTaps = 16;     // the shape by four that runs samples across lanes

    int factor;
    int taps;
    std::shared_ptr<const Tables> tables;
    std::vector<float> interpolatorRing;    // 2 T: the last T inputs, written twice
    std::vector<float> decimatorRing;       // 2 T slots of L sub-samples, written twice
    int interpolatorPosition = 0;
    int decimatorPosition = 0;
};
