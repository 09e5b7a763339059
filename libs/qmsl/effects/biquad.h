// Second-order filter sections: the filter description callers pass, its
// coefficient record, the builders that turn one into the other (always at
// 48000 Hz, the rate of every voice) and the kernels that run a record over
// interleaved float audio.
//
// A section computes per channel, in this order of operations,
//   y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + c1 y[n-1] + c2 y[n-2]
// and every kernel (per channel count or generic) gives bit-identical results.
#pragma once
#include <cstdint>

namespace qmsl {

// Filter shapes of FilterParams::type.
enum : uint32_t {
    kFilterPassThrough = 0,
    kFilterLowPassCompensated = 1,
    kFilterHighPass = 2,
    kFilterBandPassGain = 3,
    kFilterBandPass = 4,
    kFilterNotch = 5,
    kFilterLowShelfFixedQ = 6,
    kFilterHighShelfFixedQ = 7,
    kFilterPeaking = 8,
    kFilterFirstOrderLowPass = 9,
    kFilterFirstOrderHighPass = 10,
    kFilterAllPass = 11,
    kFilterLowPass = 12,
    kFilterBandPassPeakQ = 13,
    kFilterLowShelf = 14,
    kFilterHighShelf = 15,
};
constexpr uint32_t kFilterTypeCount = 16;

struct FilterParams {
    uint32_t type = 0;
    float frequency = 0.0f;  // Hz
    float q = 0.0f;
    float gain = 0.0f;  // linear amplitude factor
};
static_assert(sizeof(FilterParams) == 16, "a filter description is 16 bytes");

struct BiquadCoefficients {
    uint32_t enabled = 0;  // 0: the section is skipped
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float c1 = 0.0f;  // -a1 / a0
    float c2 = 0.0f;  // -a2 / a0
};
static_assert(sizeof(BiquadCoefficients) == 24, "a coefficient record is 24 bytes");

// The most channels a section keeps history for.
constexpr uint32_t kBiquadMaxChannels = 12;

struct BiquadSection {
    // Per channel: x[n-1], x[n-2], y[n-1], y[n-2].
    float history[kBiquadMaxChannels][4] = {};
    BiquadCoefficients coefficients;

    void ClearHistory();
};

// The check every operation taking a FilterParams makes (closed bounds, NaN
// fails).
bool CheckFilterParams(const FilterParams& params);

// False, writing nothing, when the description fails its check; otherwise
// the builder of its type, with enabled = 1 on success.
bool FilterParamsToCoefficients(const FilterParams& params, BiquadCoefficients* out);

// Builders: f0 is the normalised frequency (Hz / 48000). Each writes the
// record with enabled = 1 and answers false, writing nothing, for an
// argument outside its range (f0 in (0, 0.5], Q in [0.05, 20], gain in
// [0, 10]).
bool MakePassThrough(BiquadCoefficients* out);
bool MakeLowPassCompensated(float f0, float q, BiquadCoefficients* out);
bool MakeHighPass(float f0, float q, BiquadCoefficients* out);
bool MakeBandPassGain(float f0, float gain, BiquadCoefficients* out);
bool MakeBandPass(float f0, float q, BiquadCoefficients* out);
bool MakeNotch(float f0, float q, BiquadCoefficients* out);
bool MakePeaking(float f0, float q, float gain, BiquadCoefficients* out);
bool MakeFirstOrderLowPass(float f0, BiquadCoefficients* out);
bool MakeFirstOrderHighPass(float f0, BiquadCoefficients* out);
bool MakeAllPass(float f0, float q, BiquadCoefficients* out);
bool MakeLowPass(float f0, float q, BiquadCoefficients* out);
bool MakeBandPassPeakQ(float f0, float q, BiquadCoefficients* out);
bool MakeLowShelf(float f0, float q, float gain, BiquadCoefficients* out);
bool MakeHighShelf(float f0, float q, float gain, BiquadCoefficients* out);

// Runs one section in place over `frames` interleaved frames.
using BiquadKernel = void (*)(BiquadSection& section, float* samples, uint32_t frames);
void BiquadKernelGeneric(BiquadSection& section, float* samples, uint32_t frames,
                         uint32_t channels);
// The kernel for 1, 2, 4, 6, 8 or 12 channels; null for any other count.
BiquadKernel PickBiquadKernel(uint32_t channels);

}  // namespace qmsl
