#include "qmsl/effects/biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace qmsl {
namespace {

struct Reference {
    double b0, b1, b2, c1, c2;
};

// A direct double-precision reading of the builder table.
bool ReferenceCoefficients(uint32_t type, double frequency, double q, double gain, Reference* r)
{
    double f0 = frequency * 2.0833333e-5;
    if (f0 > 0.49979165 && f0 <= 0.5)
        f0 = 0.49979165;
    const double w0 = 6.2831855 * f0;
    const double s = std::sin(w0), c = std::cos(w0);
    if (type == 6 || type == 7)
        q = 0.70710677;
    const double alpha = s / (2.0 * q);
    const double A = std::sqrt(gain);
    const double beta = 2.0 * std::sqrt(A) * alpha;
    double a0 = 1.0 + alpha;
    switch (type) {
    case 0: *r = {1, 0, 0, 0, 0}; return true;
    case 1: {
        const double k = q > 0.70710677 ? std::pow(q * 1.4285715, -0.25) : 1.0;
        *r = {k * (1 - c) / 2 / a0, k * (1 - c) / a0, k * (1 - c) / 2 / a0, 2 * c / a0,
              (alpha - 1) / a0};
        return true;
    }
    case 2:
        *r = {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, 2 * c / a0, (alpha - 1) / a0};
        return true;
    case 3: {
        const double e = s / std::sqrt(gain);
        a0 = e + 2;
        const double b0 = s * std::sqrt(gain) / a0;
        *r = {b0, 0, -b0, 4 * c / a0, (e - 2) / a0};
        return true;
    }
    case 4: *r = {alpha / a0, 0, -alpha / a0, 2 * c / a0, (alpha - 1) / a0}; return true;
    case 5: *r = {1 / a0, -2 * c / a0, 1 / a0, 2 * c / a0, (alpha - 1) / a0}; return true;
    case 8:
        a0 = 1 + alpha / A;
        *r = {(1 + alpha * A) / a0, -2 * c / a0, (1 - alpha * A) / a0, 2 * c / a0,
              (alpha / A - 1) / a0};
        return true;
    case 9: a0 = 1 + c + s; *r = {s / a0, s / a0, 0, (1 + c - s) / a0, -0.0}; return true;
    case 10:
        a0 = 1 + c + s;
        *r = {(1 + c) / a0, -(1 + c) / a0, 0, (1 + c - s) / a0, -0.0};
        return true;
    case 11:
        *r = {(1 - alpha) / a0, -2 * c / a0, 1, 2 * c / a0, -(1 - alpha) / a0};
        return true;
    case 12:
        *r = {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, 2 * c / a0, (alpha - 1) / a0};
        return true;
    case 13:
        *r = {q * alpha / a0, 0, -q * alpha / a0, 2 * c / a0, (alpha - 1) / a0};
        return true;
    case 6:
    case 14:
        a0 = (A + 1) + (A - 1) * c + beta;
        *r = {A * ((A + 1) - (A - 1) * c + beta) / a0, 2 * A * ((A - 1) - (A + 1) * c) / a0,
              A * ((A + 1) - (A - 1) * c - beta) / a0, 2 * ((A - 1) + (A + 1) * c) / a0,
              (beta - (A + 1) - (A - 1) * c) / a0};
        return true;
    case 7:
    case 15:
        a0 = (A + 1) - (A - 1) * c + beta;
        *r = {A * ((A + 1) + (A - 1) * c + beta) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
              A * ((A + 1) + (A - 1) * c - beta) / a0, -2 * ((A - 1) - (A + 1) * c) / a0,
              (beta - (A + 1) + (A - 1) * c) / a0};
        return true;
    default: return false;
    }
}

double MagnitudeDb(const Reference& r, double frequency)
{
    const double w = 2.0 * M_PI * frequency / 48000.0;
    // H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - c1 z^-1 - c2 z^-2)
    const double nr = r.b0 + r.b1 * std::cos(w) + r.b2 * std::cos(2 * w);
    const double ni = -r.b1 * std::sin(w) - r.b2 * std::sin(2 * w);
    const double dr = 1 - r.c1 * std::cos(w) - r.c2 * std::cos(2 * w);
    const double di = r.c1 * std::sin(w) + r.c2 * std::sin(2 * w);
    return 10.0 * std::log10((nr * nr + ni * ni) / (dr * dr + di * di));
}

// Steady-state gain of the float kernel for a sine at an even whole
// frequency, from one half-second window (a whole number of periods).
double MeasuredDb(const BiquadCoefficients& k, double frequency)
{
    constexpr uint32_t kSettle = 12000;
    constexpr uint32_t kWindow = 24000;
    std::vector<float> samples(kSettle + kWindow);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(std::sin(2.0 * M_PI * frequency * n / 48000.0));
    BiquadSection section;
    section.coefficients = k;
    BiquadKernelGeneric(section, samples.data(), static_cast<uint32_t>(samples.size()), 1);
    double a = 0, b = 0;
    for (uint32_t n = 0; n < kWindow; ++n) {
        const double phase = 2.0 * M_PI * frequency * (kSettle + n) / 48000.0;
        a += samples[kSettle + n] * std::sin(phase);
        b += samples[kSettle + n] * std::cos(phase);
    }
    a *= 2.0 / kWindow;
    b *= 2.0 / kWindow;
    return 10.0 * std::log10(a * a + b * b);
}

TEST(Biquad, CheckFollowsTheTypeRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        FilterParams params;
        bool accepted;
    } cases[] = {
        {"type 0 ignores everything", {0, nan, nan, nan}, true},
        {"type 16 refused", {16, 1000, 1, 1}, false},
        {"first-order checks frequency only", {9, 1000, 0, 0}, true},
        {"first-order high-pass too", {10, 1000, 0, 0}, true},
        {"frequency 20000 accepted", {12, 20000, 1, 1}, true},
        {"frequency 20001 refused", {12, 20001, 1, 1}, false},
        {"frequency 20 accepted", {12, 20, 1, 1}, true},
        {"frequency 19.9 refused", {12, 19.9f, 1, 1}, false},
        {"NaN frequency refused", {2, nan, 1, 1}, false},
        {"peaking gain 0.05 refused", {8, 1000, 1, 0.05f}, false},
        {"peaking Q 0.4 refused", {8, 1000, 0.4f, 1}, false},
        {"peaking NaN Q refused", {8, 1000, nan, 1}, false},
        {"band-pass gain ignores Q", {3, 1000, 0, 2}, true},
        {"band-pass gain 10.5 refused", {3, 1000, 1, 10.5f}, false},
        {"shelf ignores Q", {6, 1000, 0, 2}, true},
        {"full shelf checks Q", {14, 1000, 0, 2}, false},
        {"low-pass ignores gain", {12, 1000, 1, 0}, true},
        {"Q 10 accepted", {5, 1000, 10, 0}, true},
        {"Q 10.01 refused", {5, 1000, 10.01f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckFilterParams(c.params), c.accepted) << c.name;
}

TEST(Biquad, BuildersMatchTheTableInDoublePrecision)
{
    const float cutoffs[] = {20, 100, 440, 1000, 5000, 12000, 20000};
    const float qs[] = {0.5f, 0.70710677f, 1.0f, 4.0f, 10.0f};
    const float gains[] = {0.1f, 0.5f, 1.0f, 3.0f, 10.0f};
    for (uint32_t type = 0; type < kFilterTypeCount; ++type) {
        for (float frequency : cutoffs) {
            for (float q : qs) {
                for (float gain : gains) {
                    const FilterParams params{type, frequency, q, gain};
                    BiquadCoefficients k;
                    ASSERT_TRUE(FilterParamsToCoefficients(params, &k)) << type;
                    Reference r;
                    ASSERT_TRUE(ReferenceCoefficients(type, frequency * 1.0, q, gain, &r));
                    EXPECT_EQ(k.enabled, 1u);
                    const double got[] = {k.b0, k.b1, k.b2, k.c1, k.c2};
                    const double want[] = {r.b0, r.b1, r.b2, r.c1, r.c2};
                    for (int i = 0; i < 5; ++i)
                        EXPECT_NEAR(got[i], want[i], 1e-6)
                            << "type " << type << " f " << frequency << " q " << q << " g "
                            << gain << " coefficient " << i;
                }
            }
        }
    }
}

TEST(Biquad, MeasuredMagnitudeFollowsTheTransferFunction)
{
    struct Case {
        uint32_t type;
        float q;
        float gain;
    } cases[] = {{1, 2.0f, 1}, {2, 0.7071f, 1}, {3, 1, 4.0f}, {4, 2.0f, 1},  {5, 1.0f, 1},
                 {6, 1, 0.25f}, {7, 1, 4.0f},  {8, 2.0f, 3.0f}, {9, 1, 1},  {10, 1, 1},
                 {11, 1.0f, 1}, {12, 0.7071f, 1}, {13, 3.0f, 1}, {14, 0.8f, 0.3f}, {15, 0.8f, 5.0f}};
    const float cutoffs[] = {100, 1000, 8000};
    for (const Case& c : cases) {
        for (float cutoff : cutoffs) {
            BiquadCoefficients k;
            ASSERT_TRUE(FilterParamsToCoefficients({c.type, cutoff, c.q, c.gain}, &k));
            Reference r{k.b0, k.b1, k.b2, k.c1, k.c2};
            for (int i = 0; i < 20; ++i) {
                // 20 frequencies, roughly logarithmic from 30 Hz to 18 kHz, even Hz.
                const double frequency =
                    2.0 * std::round(15.0 * std::pow(600.0, i / 19.0));
                const double expected = MagnitudeDb(r, frequency);
                if (expected < -40.0)
                    continue;  // below what a float section resolves to 0.1 dB
                EXPECT_NEAR(MeasuredDb(k, frequency), expected, 0.1)
                    << "type " << c.type << " cutoff " << cutoff << " at " << frequency;
            }
        }
    }
}

TEST(Biquad, EdgeFrequenciesAndNeutralShapes)
{
    BiquadCoefficients k;
    // 20000 Hz normalises to 0.41666666 and builds.
    EXPECT_FLOAT_EQ(20000.0f * 2.0833333e-5f, 0.41666666f);
    EXPECT_TRUE(FilterParamsToCoefficients({12, 20000, 1, 1}, &k));
    // A builder beyond Nyquist refuses and writes nothing.
    BiquadCoefficients untouched;
    untouched.b0 = 7.0f;
    EXPECT_FALSE(MakeLowPass(0.6f, 1.0f, &untouched));
    EXPECT_FALSE(MakeLowPass(0.0f, 1.0f, &untouched));
    EXPECT_FALSE(MakeLowPass(0.25f, 30.0f, &untouched));
    EXPECT_EQ(untouched.b0, 7.0f);
    // Just below Nyquist is pulled to the guard instead of refused.
    EXPECT_TRUE(MakeLowPass(0.4999f, 1.0f, &k));

    ASSERT_TRUE(FilterParamsToCoefficients({0, 0, 0, 0}, &k));
    EXPECT_EQ(k.b0, 1.0f);
    EXPECT_EQ(k.b1, 0.0f);
    EXPECT_EQ(k.c1, 0.0f);

    ASSERT_TRUE(FilterParamsToCoefficients({8, 1000, 2.0f, 1.0f}, &k));
    EXPECT_EQ(k.b0, 1.0f);
    EXPECT_EQ(k.b1, -k.c1);
    EXPECT_EQ(k.b2, -k.c2);
    std::vector<float> samples(480);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (float& s : samples)
        s = noise(random);
    const std::vector<float> original = samples;
    BiquadSection section;
    section.coefficients = k;
    BiquadKernelGeneric(section, samples.data(), 480, 1);
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(samples[i], original[i], 1e-5f) << i;
}

TEST(Biquad, EveryKernelEqualsTheGenericOne)
{
    BiquadCoefficients k;
    ASSERT_TRUE(FilterParamsToCoefficients({8, 700, 1.3f, 2.5f}, &k));
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (uint32_t channels : {1u, 2u, 4u, 6u, 8u, 12u}) {
        BiquadKernel kernel = PickBiquadKernel(channels);
        ASSERT_NE(kernel, nullptr) << channels;
        BiquadSection vector, generic;
        vector.coefficients = generic.coefficients = k;
        // Several calls, odd lengths: the history must carry over exactly.
        for (uint32_t frames : {1u, 7u, 480u, 3u}) {
            std::vector<float> a(static_cast<size_t>(frames) * channels);
            for (float& s : a)
                s = noise(random);
            std::vector<float> b = a;
            kernel(vector, a.data(), frames);
            BiquadKernelGeneric(generic, b.data(), frames, channels);
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_EQ(a[i], b[i]) << channels << " channels, sample " << i;
        }
        for (uint32_t c = 0; c < channels; ++c)
            for (int term = 0; term < 4; ++term)
                EXPECT_EQ(vector.history[c][term], generic.history[c][term]);
    }
    EXPECT_EQ(PickBiquadKernel(3), nullptr);
    EXPECT_EQ(PickBiquadKernel(16), nullptr);
}

}  // namespace
}  // namespace qmsl
