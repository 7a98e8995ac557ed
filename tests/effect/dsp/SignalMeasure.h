#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <vector>

/** Measurements shared by the DSP tests: tone amplitudes by windowed correlation, analytic
    prototypes and Fourier coefficients by numerical integration. */
namespace SignalMeasure
{
    constexpr double pi = 3.14159265358979323846;

    inline double decibels (double gain)            { return 20.0 * std::log10 (gain); }

    inline std::vector<float> sine (double hz, double rate, int n, double amplitude = 1.0)
    {
        std::vector<float> x ((std::size_t) n);
        for (int i = 0; i < n; ++i)
            x[(std::size_t) i] = (float) (amplitude * std::sin (2.0 * pi * hz * i / rate));
        return x;
    }

    /** Complex amplitude of the tone at hz within x[start .. start + length), Hann-windowed so
        that other components barely leak in. */
    inline std::complex<double> tone (const std::vector<float>& x, double hz, double rate,
                                      std::size_t start, std::size_t length)
    {
        std::complex<double> sum;
        double weight = 0.0;

        for (std::size_t i = 0; i < length; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) length);
            const double phase = 2.0 * pi * hz * (double) (start + i) / rate;
            sum += w * (double) x[start + i] * std::complex<double> (std::cos (phase), -std::sin (phase));
            weight += w;
        }

        return 2.0 * sum / weight;
    }

    /** Complex gain of a per-sample process at hz: a sine runs through it, and after `settle`
        seconds at least 40 cycles (and 0.1 s) are compared with the input. */
    inline std::complex<double> response (const std::function<float (float)>& process, double hz,
                                          double rate, double settle = 0.5)
    {
        const auto start = (std::size_t) (settle * rate);
        const auto length = (std::size_t) (std::max (40.0 / hz, 0.1) * rate);
        const auto in = sine (hz, rate, (int) (start + length));
        std::vector<float> out (in.size());

        for (std::size_t i = 0; i < in.size(); ++i)
            out[i] = process (in[i]);

        return tone (out, hz, rate, start, length) / tone (in, hz, rate, start, length);
    }

    /** Amplitude of bin k of x[start .. start + n) (a whole number of periods: no window). */
    inline double binAmplitude (const std::vector<float>& x, std::size_t start, std::size_t n, std::size_t k)
    {
        std::complex<double> sum;
        for (std::size_t i = 0; i < n; ++i)
        {
            const double phase = 2.0 * pi * (double) (k * i % n) / (double) n;
            sum += (double) x[start + i] * std::complex<double> (std::cos (phase), -std::sin (phase));
        }
        return 2.0 * std::abs (sum) / (double) n;
    }

    /** Sine coefficient k of f (amplitude sin theta), integrated over a period by the
        trapezoidal rule (spectrally accurate for smooth periodic integrands). */
    inline double sineCoefficient (const std::function<double (double)>& f, double amplitude, int k)
    {
        constexpr int points = 8192;
        double sum = 0.0;
        for (int i = 0; i < points; ++i)
        {
            const double theta = 2.0 * pi * i / points;
            sum += f (amplitude * std::sin (theta)) * std::sin (k * theta);
        }
        return 2.0 * sum / points;
    }

    /** Magnitudes of second-order analog prototypes with quality q at normalised frequency w
        (1 at the corner), as the bilinear transform maps them once pre-warped. */
    inline double lowPass2 (double w, double q)     { return 1.0 / std::abs (std::complex<double> (1.0 - w * w, w / q)); }
    inline double highPass2 (double w, double q)    { return w * w * lowPass2 (w, q); }
    inline double bandPass2 (double w, double q)    { return w / q * lowPass2 (w, q); }

    /** Where a digital frequency lands on the pre-warped analog axis, relative to the corner. */
    inline double warped (double hz, double cornerHz, double rate)
    {
        return std::tan (pi * hz / rate) / std::tan (pi * cornerHz / rate);
    }
}
