// Writes the decimator's band-limited step residual table as a C++ header.
//
//   vornaxel_step_residual <output header>
//
// The step is the running sum of a minimum-phase Kaiser-windowed sinc (its real cepstrum folded
// onto positive quefrencies), sampled at 128 points per sample. A monotone cubic map of the table
// index onto the step's own index then puts the onset, the steepest rise, the zero crossings and
// the end exactly where the table's layout expects them; the map moves each feature by a few per
// cent at most, so the step keeps its band limit. The residual is the step minus the ideal step.

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace
{
    using Complex = std::complex<double>;

    constexpr double pi = 3.14159265358979323846;
    constexpr int pointsPerSample = 128;
    constexpr int tableSize = 4229;

    // The prototype: zero crossings either side, cutoff as a fraction of the Nyquist rate, and
    // the Kaiser window's shape. Chosen so that the step's features already lie within a few per
    // cent of where the table wants them.
    constexpr int zeroCrossings = 16;
    constexpr double cutoff = 0.77;
    constexpr double kaiserBeta = 22.0;

    // Where the table wants each feature (table index, fractional for crossings between entries):
    // the first entry off -1, the steepest rise, five zero crossings, the first entry of exact 0.
    constexpr double onsetIndex = 135.0;
    constexpr double steepestIndex = 812.0;
    constexpr std::array<double, 5> crossingIndices { 874.5, 1096.5, 1286.5, 1463.5, 1630.5 };
    constexpr double endIndex = 4226.0;

    void fft (std::vector<Complex>& a, bool inverse)
    {
        const size_t n = a.size();

        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;
            j ^= bit;

            if (i < j)
                std::swap (a[i], a[j]);
        }

        for (size_t length = 2; length <= n; length <<= 1)
        {
            const double angle = (inverse ? 2.0 : -2.0) * pi / (double) length;

            for (size_t start = 0; start < n; start += length)
            {
                for (size_t k = 0; k < length / 2; ++k)
                {
                    const Complex w = std::polar (1.0, angle * (double) k);
                    const Complex u = a[start + k];
                    const Complex v = a[start + k + length / 2] * w;
                    a[start + k] = u + v;
                    a[start + k + length / 2] = u - v;
                }
            }
        }

        if (inverse)
            for (auto& x : a)
                x /= (double) n;
    }

    double besselI0 (double x)
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; k < 100; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }

        return sum;
    }

    /** The minimum-phase step, normalised to end at exactly 1. */
    std::vector<double> minimumPhaseStep()
    {
        const int length = 2 * zeroCrossings * pointsPerSample + 1;

        // Eight times the prototype's length keeps the cepstrum's time aliasing far below 1e-12.
        size_t fftSize = 1;
        while (fftSize < (size_t) (8 * length))
            fftSize <<= 1;

        std::vector<Complex> x (fftSize, 0.0);

        for (int i = 0; i < length; ++i)
        {
            const double t = (double) (i - zeroCrossings * pointsPerSample) / pointsPerSample;
            const double sinc = i == zeroCrossings * pointsPerSample ? cutoff
                                                                     : std::sin (pi * cutoff * t) / (pi * t);
            const double r = 2.0 * i / (length - 1) - 1.0;
            const double window = besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (kaiserBeta);
            x[(size_t) i] = sinc * window;
        }

        fft (x, false);

        for (auto& v : x)
            v = std::log (std::max (std::abs (v), std::numeric_limits<double>::min()));

        fft (x, true);

        std::vector<Complex> folded (fftSize, 0.0);
        folded[0] = x[0];
        folded[fftSize / 2] = x[fftSize / 2];

        for (size_t i = 1; i < fftSize / 2; ++i)
            folded[i] = 2.0 * x[i];

        fft (folded, false);

        for (auto& v : folded)
            v = std::exp (v);

        fft (folded, true);

        std::vector<double> step ((size_t) length);
        double sum = 0.0;

        for (size_t i = 0; i < step.size(); ++i)
        {
            sum += folded[i].real();
            step[i] = sum;
        }

        for (auto& v : step)
            v /= sum;

        step.back() = 1.0;
        return step;
    }

    /** Catmull-Rom interpolation of the step at a fractional index; 0 before it, 1 after it. */
    double stepAt (const std::vector<double>& step, double position)
    {
        const int last = (int) step.size() - 1;

        if (position <= 0.0)
            return step.front();
        if (position >= last)
            return 1.0;

        const int i = (int) position;
        const double t = position - i;
        const auto at = [&] (int k) { return step[(size_t) std::clamp (k, 0, last)]; };
        const double p0 = at (i - 1), p1 = at (i), p2 = at (i + 1), p3 = at (i + 2);

        return p1 + 0.5 * t * (p2 - p0 + t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + t * (3.0 * (p1 - p2) + p3 - p0)));
    }

    /** Monotone piecewise-cubic map through the knots (Fritsch-Carlson). */
    class MonotoneMap
    {
    public:
        MonotoneMap (std::vector<double> xs, std::vector<double> ys)
            : x (std::move (xs)), y (std::move (ys)), slope (x.size())
        {
            const size_t n = x.size();
            std::vector<double> secant (n - 1);

            for (size_t k = 0; k + 1 < n; ++k)
                secant[k] = (y[k + 1] - y[k]) / (x[k + 1] - x[k]);

            slope.front() = secant.front();
            slope.back() = secant.back();

            for (size_t k = 1; k + 1 < n; ++k)
                slope[k] = secant[k - 1] * secant[k] <= 0.0 ? 0.0
                                                            : 2.0 / (1.0 / secant[k - 1] + 1.0 / secant[k]);
        }

        double operator() (double at) const
        {
            size_t k = 0;
            while (k + 2 < x.size() && at > x[k + 1])
                ++k;

            const double h = x[k + 1] - x[k];
            const double t = (at - x[k]) / h;
            const double t2 = t * t, t3 = t2 * t;

            return (2 * t3 - 3 * t2 + 1) * y[k] + (t3 - 2 * t2 + t) * h * slope[k]
                 + (-2 * t3 + 3 * t2) * y[k + 1] + (t3 - t2) * h * slope[k + 1];
        }

    private:
        std::vector<double> x, y, slope;
    };

    struct Features
    {
        double steepest = 0.0;
        std::vector<double> crossings;
    };

    Features findFeatures (const std::vector<double>& step)
    {
        Features f;
        double largest = -1.0;

        for (size_t i = 0; i + 1 < step.size(); ++i)
        {
            if (step[i + 1] - step[i] > largest)
            {
                largest = step[i + 1] - step[i];
                f.steepest = (double) i;
            }
        }

        for (size_t i = (size_t) f.steepest + 1; i < step.size() && f.crossings.size() < crossingIndices.size(); ++i)
        {
            const double a = step[i - 1] - 1.0, b = step[i] - 1.0;
            if ((a < 0.0) != (b < 0.0))
                f.crossings.push_back ((double) (i - 1) + a / (a - b));
        }

        return f;
    }

    std::vector<double> buildTable()
    {
        const auto step = minimumPhaseStep();
        const auto features = findFeatures (step);

        if (features.crossings.size() != crossingIndices.size())
            throw std::runtime_error ("the prototype step rings too little");

        std::vector<double> knotsTable { onsetIndex, steepestIndex };
        std::vector<double> knotsStep { 0.0, features.steepest };

        for (size_t k = 0; k < crossingIndices.size(); ++k)
        {
            knotsTable.push_back (crossingIndices[k]);
            knotsStep.push_back (features.crossings[k]);
        }

        knotsTable.push_back (endIndex);
        knotsStep.push_back ((double) step.size() - 1.0);

        const MonotoneMap map (knotsTable, knotsStep);
        std::vector<double> table (tableSize, -1.0);

        for (int i = (int) onsetIndex; i < tableSize; ++i)
            table[(size_t) i] = i >= (int) endIndex ? 0.0 : stepAt (step, map ((double) i)) - 1.0;

        return table;
    }

    std::string formatTable (const std::vector<double>& table)
    {
        std::ostringstream out;
        out << "#pragma once\n\n"
               "// Generated by tools/StepResidualGenerator.cpp; edit the generator, not this file.\n\n"
               "#include <array>\n\n"
               "/** Band-limited unit step minus the ideal step, at 128 points per sample. */\n"
               "inline constexpr std::array<double, " << table.size() << "> stepResidualTable {\n";

        out << std::setprecision (17);

        for (size_t i = 0; i < table.size(); ++i)
        {
            out << (i % 4 == 0 ? "    " : " ") << table[i] << (i + 1 < table.size() ? "," : "");
            if (i % 4 == 3 || i + 1 == table.size())
                out << "\n";
        }

        out << "};\n";
        return out.str();
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <output header>\n";
        return 2;
    }

    try
    {
        const auto text = formatTable (buildTable());
        std::ofstream file (argv[1], std::ios::binary);
        file << text;

        if (! file)
        {
            std::cerr << "cannot write " << argv[1] << "\n";
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }

    return 0;
}
