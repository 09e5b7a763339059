// Coefficient builders. The terms are computed in double and rounded once,
// so a record is within half a float step of the exact formula.
#include <cmath>

#include "qmsl/effects/biquad.h"

namespace qmsl {
namespace {

// 1 / 48000: every voice of the engine runs at this rate.
constexpr float kInverseSampleRate = 2.0833333e-5f;
// Frequencies this close to Nyquist are pulled just below it.
constexpr float kNyquistGuard = 0.49979165f;
constexpr float kTwoPi = 6.2831855f;
constexpr double kMinQ = 0.05;
constexpr double kMaxQ = 20.0;
constexpr double kMaxBiquadGain = 10.0;
// The Q shelving filters of types 6 and 7 use.
constexpr float kShelfQ = 0.70710677f;
// Resonance compensation of type 1: Q is measured against 1 / 0.7.
constexpr double kCompensationScale = 1.4285715;

struct Terms {
    double s;
    double c;
};

bool MakeTerms(float f0, Terms* out)
{
    if (f0 > kNyquistGuard && f0 <= 0.5f)
        f0 = kNyquistGuard;
    else if (!(f0 > 0.0f && f0 < 0.5f))
        return false;
    const double w0 = static_cast<double>(kTwoPi) * static_cast<double>(f0);
    out->s = std::sin(w0);
    out->c = std::cos(w0);
    return true;
}

bool QInRange(float q) { return q >= kMinQ && q <= kMaxQ; }
bool GainInRange(float gain) { return gain >= 0.0f && gain <= kMaxBiquadGain; }

void Store(BiquadCoefficients* out, double b0, double b1, double b2, double c1, double c2)
{
    out->enabled = 1;
    out->b0 = static_cast<float>(b0);
    out->b1 = static_cast<float>(b1);
    out->b2 = static_cast<float>(b2);
    out->c1 = static_cast<float>(c1);
    out->c2 = static_cast<float>(c2);
}

// The shapes whose denominator is 1 + alpha and whose feedback is 2c, alpha - 1.
bool MakeCommon(float f0, float q, BiquadCoefficients* out,
                void (*numerator)(const Terms& t, double alpha, double q, double* b))
{
    Terms t;
    if (!QInRange(q) || !MakeTerms(f0, &t))
        return false;
    const double alpha = t.s / (2.0 * q);
    const double a0 = 1.0 + alpha;
    double b[3];
    numerator(t, alpha, q, b);
    Store(out, b[0] / a0, b[1] / a0, b[2] / a0, 2.0 * t.c / a0, (alpha - 1.0) / a0);
    return true;
}

}  // namespace

bool MakePassThrough(BiquadCoefficients* out)
{
    Store(out, 1.0, 0.0, 0.0, 0.0, 0.0);
    return true;
}

bool MakeLowPassCompensated(float f0, float q, BiquadCoefficients* out)
{
    return MakeCommon(f0, q, out, [](const Terms& t, double, double q, double* b) {
        const double k = q > kShelfQ ? std::pow(q * kCompensationScale, -0.25) : 1.0;
        b[0] = k * (1.0 - t.c) / 2.0;
        b[1] = k * (1.0 - t.c);
        b[2] = b[0];
    });
}

bool MakeHighPass(float f0, float q, BiquadCoefficients* out)
{
    return MakeCommon(f0, q, out, [](const Terms& t, double, double, double* b) {
        b[0] = (1.0 + t.c) / 2.0;
        b[1] = -(1.0 + t.c);
        b[2] = b[0];
    });
}

bool MakeBandPassGain(float f0, float gain, BiquadCoefficients* out)
{
    Terms t;
    if (!GainInRange(gain) || !MakeTerms(f0, &t))
        return false;
    const double root = std::sqrt(static_cast<double>(gain));
    const double e = t.s / root;
    const double a0 = e + 2.0;
    const double b0 = t.s * root / a0;
    Store(out, b0, 0.0, -b0, 4.0 * t.c / a0, (e - 2.0) / a0);
    return true;
}

bool MakeBandPass(float f0, float q, BiquadCoefficients* out)
{
    return MakeCommon(f0, q, out, [](const Terms&, double alpha, double, double* b) {
        b[0] = alpha;
        b[1] = 0.0;
        b[2] = -alpha;
    });
}

bool MakeNotch(float f0, float q, BiquadCoefficients* out)
{
    return MakeCommon(f0, q, out, [](const Terms& t, double, double, double* b) {
        b[0] = 1.0;
        b[1] = -2.0 * t.c;
        b[2] = 1.0;
    });
}

bool MakePeaking(float f0, float q, float gain, BiquadCoefficients* out)
{
    Terms t;
    if (!QInRange(q) || !GainInRange(gain) || !MakeTerms(f0, &t))
        return false;
    const double a = std::sqrt(static_cast<double>(gain));
    const double alpha = t.s / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    Store(out, (1.0 + alpha * a) / a0, -2.0 * t.c / a0, (1.0 - alpha * a) / a0, 2.0 * t.c / a0,
          (alpha / a - 1.0) / a0);
    return true;
}

bool MakeFirstOrderLowPass(float f0, BiquadCoefficients* out)
{
    Terms t;
    if (!MakeTerms(f0, &t))
        return false;
    const double a0 = 1.0 + t.c + t.s;
    Store(out, t.s / a0, t.s / a0, 0.0, (1.0 + t.c - t.s) / a0, -0.0);
    return true;
}

bool MakeFirstOrderHighPass(float f0, BiquadCoefficients* out)
{
    Terms t;
    if (!MakeTerms(f0, &t))
        return false;
    const double a0 = 1.0 + t.c + t.s;
    Store(out, (1.0 + t.c) / a0, -(1.0 + t.c) / a0, 0.0, (1.0 + t.c - t.s) / a0, -0.0);
    return true;
}

bool MakeAllPass(float f0, float q, BiquadCoefficients* out)
{
    Terms t;
    if (!QInRange(q) || !MakeTerms(f0, &t))
        return false;
    const double alpha = t.s / (2.0 * q);
    const double a0 = 1.0 + alpha;
    Store(out, (1.0 - alpha) / a0, -2.0 * t.c / a0, 1.0, 2.0 * t.c / a0, -(1.0 - alpha) / a0);
    return true;
}

bool MakeLowPass(float f0, float q, BiquadCoefficients* out)
{
    return MakeCommon(f0, q, out, [](const Terms& t, double, double, double* b) {
        b[0] = (1.0 - t.c) / 2.0;
        b[1] = 1.0 - t.c;
        b[2] = b[0];
    });
}

bool MakeBandPassPeakQ(float f0, float q, BiquadCoefficients* out)
{
    return MakeCommon(f0, q, out, [](const Terms&, double alpha, double q, double* b) {
        b[0] = q * alpha;
        b[1] = 0.0;
        b[2] = -q * alpha;
    });
}

bool MakeLowShelf(float f0, float q, float gain, BiquadCoefficients* out)
{
    Terms t;
    if (!QInRange(q) || !GainInRange(gain) || !MakeTerms(f0, &t))
        return false;
    const double a = std::sqrt(static_cast<double>(gain));
    const double alpha = t.s / (2.0 * q);
    const double beta = 2.0 * std::sqrt(a) * alpha;
    const double c = t.c;
    const double a0 = (a + 1.0) + (a - 1.0) * c + beta;
    Store(out, a * ((a + 1.0) - (a - 1.0) * c + beta) / a0,
          2.0 * a * ((a - 1.0) - (a + 1.0) * c) / a0,
          a * ((a + 1.0) - (a - 1.0) * c - beta) / a0, 2.0 * ((a - 1.0) + (a + 1.0) * c) / a0,
          (beta - (a + 1.0) - (a - 1.0) * c) / a0);
    return true;
}

bool MakeHighShelf(float f0, float q, float gain, BiquadCoefficients* out)
{
    Terms t;
    if (!QInRange(q) || !GainInRange(gain) || !MakeTerms(f0, &t))
        return false;
    const double a = std::sqrt(static_cast<double>(gain));
    const double alpha = t.s / (2.0 * q);
    const double beta = 2.0 * std::sqrt(a) * alpha;
    const double c = t.c;
    const double a0 = (a + 1.0) - (a - 1.0) * c + beta;
    Store(out, a * ((a + 1.0) + (a - 1.0) * c + beta) / a0,
          -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / a0,
          a * ((a + 1.0) + (a - 1.0) * c - beta) / a0, -2.0 * ((a - 1.0) - (a + 1.0) * c) / a0,
          (beta - (a + 1.0) + (a - 1.0) * c) / a0);
    return true;
}

bool CheckFilterParams(const FilterParams& params)
{
    const uint32_t type = params.type;
    if (type == kFilterPassThrough)
        return true;
    if (type >= kFilterTypeCount)
        return false;
    if (!(params.frequency >= 20.0f && params.frequency <= 20000.0f))
        return false;
    if (type == kFilterFirstOrderLowPass || type == kFilterFirstOrderHighPass)
        return true;
    constexpr uint32_t kTakesQ = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 8) |
                                 (1u << 11) | (1u << 12) | (1u << 13) | (1u << 14) | (1u << 15);
    constexpr uint32_t kTakesGain =
        (1u << 3) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 14) | (1u << 15);
    if ((kTakesQ >> type & 1u) && !(params.q >= 0.5f && params.q <= 10.0f))
        return false;
    if ((kTakesGain >> type & 1u) && !(params.gain >= 0.1f && params.gain <= 10.0f))
        return false;
    return true;
}

bool FilterParamsToCoefficients(const FilterParams& params, BiquadCoefficients* out)
{
    if (!CheckFilterParams(params))
        return false;
    const float f0 = params.frequency * kInverseSampleRate;
    const float q = params.q;
    const float gain = params.gain;
    BiquadCoefficients made;
    bool ok = false;
    switch (params.type) {
    case kFilterPassThrough: ok = MakePassThrough(&made); break;
    case kFilterLowPassCompensated: ok = MakeLowPassCompensated(f0, q, &made); break;
    case kFilterHighPass: ok = MakeHighPass(f0, q, &made); break;
    case kFilterBandPassGain: ok = MakeBandPassGain(f0, gain, &made); break;
    case kFilterBandPass: ok = MakeBandPass(f0, q, &made); break;
    case kFilterNotch: ok = MakeNotch(f0, q, &made); break;
    case kFilterLowShelfFixedQ: ok = MakeLowShelf(f0, kShelfQ, gain, &made); break;
    case kFilterHighShelfFixedQ: ok = MakeHighShelf(f0, kShelfQ, gain, &made); break;
    case kFilterPeaking: ok = MakePeaking(f0, q, gain, &made); break;
    case kFilterFirstOrderLowPass: ok = MakeFirstOrderLowPass(f0, &made); break;
    case kFilterFirstOrderHighPass: ok = MakeFirstOrderHighPass(f0, &made); break;
    case kFilterAllPass: ok = MakeAllPass(f0, q, &made); break;
    case kFilterLowPass: ok = MakeLowPass(f0, q, &made); break;
    case kFilterBandPassPeakQ: ok = MakeBandPassPeakQ(f0, q, &made); break;
    case kFilterLowShelf: ok = MakeLowShelf(f0, q, gain, &made); break;
    case kFilterHighShelf: ok = MakeHighShelf(f0, q, gain, &made); break;
    default: break;
    }
    if (ok)
        *out = made;
    return ok;
}

}  // namespace qmsl
