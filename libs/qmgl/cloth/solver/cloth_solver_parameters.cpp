// The solver part's parameter record, its stored block and the derived
// angle limits and weight curve.
#include "qmgl/cloth/solver/cloth_solver_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace qmgl {
namespace {

constexpr uint32_t kStoredHeadBytes = 176;    // the part of the record a data header stores
constexpr uint32_t kSharedPayloadBytes = 192; // payload bytes that map one to one
constexpr float kCurveTolerance = 1.1920929e-5f;
constexpr float kOpenLimitLow = 179.99998f;
constexpr float kOpenLimitHigh = 180.00002f;
constexpr float kDegrees = 3.14159265f / 180.0f;

template <typename T>
void Put(uint8_t* payload, uint32_t offset, T value)
{
    std::memcpy(payload + offset, &value, sizeof(T));
}

template <typename T>
T Take(const uint8_t* payload, uint32_t offset)
{
    T value;
    std::memcpy(&value, payload + offset, sizeof(T));
    return value;
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void ClothSolverParameters::SetDefaults()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    reserved192 = -1;
    std::fill(std::begin(optionFlags), std::end(optionFlags), uint8_t{1});
    std::fill(std::begin(angleLimits), std::end(angleLimits), 180.0f);
    angleLimitScale = 1.0f;
    maxSubsteps = 0;
    reserved224 = 5.0f;
    windGridStrength = 1.0f;
    reserved232[0] = 15.0f;
    reserved232[1] = 2.5f;
    reserved232[2] = 70.0f;
    weightCurve[0] = weightCurve[1] = 0.33f;
    weightCurve[2] = weightCurve[3] = 0.66f;
    weightCurveBlend = 0.5f;
    reserved268 = 0.5f;
    chainRanges[0] = chainRanges[1] = 0.22f;
    chainRanges[2] = 0.45f;
    chainRanges[3] = 0.55f;
}

void ClothParameterBlock::SetDefaults()
{
    std::memset(payload, 0, sizeof(payload));
    Put<int32_t>(payload, 192, -1);
    for (uint32_t k = 0; k < 4; ++k)
        Put(payload, 196 + 4 * k, 180.0f);
    Put(payload, 212, 1.0f);
    Put(payload, 216, 5.0f);
    Put(payload, 220, 15.0f);
    Put(payload, 232, 0.33f);
    Put(payload, 236, 0.33f);
    Put(payload, 240, 0.66f);
    Put(payload, 244, 0.66f);
    Put(payload, 248, 0.5f);
    Put<int32_t>(payload, 256, 1);
    Put(payload, 260, 0.5f);
    Put(payload, 264, 0.22f);
    Put(payload, 268, 0.22f);
    Put(payload, 272, 0.45f);
    Put(payload, 276, 0.55f);
}

bool ReadClothParameterBlock(const uint8_t* block, uint64_t available, ClothParameterBlock* out)
{
    out->SetDefaults();
    if (block == nullptr || available < ClothParameterBlock::kHeaderBytes)
        return false;
    const uint32_t size = Take<uint32_t>(block, 0);
    uint64_t bytes = size >= ClothParameterBlock::kHeaderBytes && size <= ClothParameterBlock::kLargestSize
                         ? size - ClothParameterBlock::kHeaderBytes
                         : ClothParameterBlock::kPayloadBytes;
    // A size word outside 8-288 asks for a fixed 280 bytes: copy only what
    // the cloth data holds and keep the file defaults for the rest.
    bytes = std::min<uint64_t>(bytes, available - ClothParameterBlock::kHeaderBytes);
    std::memcpy(out->payload, block + ClothParameterBlock::kHeaderBytes, bytes);
    return true;
}

void ClothParametersFromBlock(const ClothParameterBlock& block, ClothSolverParameters* out)
{
    out->SetDefaults();
    const uint8_t* p = block.payload;
    std::memcpy(static_cast<void*>(out), p, kSharedPayloadBytes);
    out->reserved192 = Take<int32_t>(p, 192);
    for (uint32_t k = 0; k < 4; ++k)
        out->angleLimits[k] = Take<float>(p, 196 + 4 * k);
    out->angleLimitScale = Take<float>(p, 212);
    out->reserved224 = Take<float>(p, 216);
    out->reserved232[0] = Take<float>(p, 220);
    out->optionFlags[2] = Take<int32_t>(p, 224) != 0 ? 1 : 0;
    out->optionFlags[3] = Take<int32_t>(p, 228) != 0 ? 1 : 0;
    for (uint32_t k = 0; k < 4; ++k)
        out->weightCurve[k] = Take<float>(p, 232 + 4 * k);
    out->weightCurveBlend = Take<float>(p, 248);
    out->reserved244 = Take<float>(p, 252);
    out->optionFlags[1] = Take<int32_t>(p, 256) != 0 ? 1 : 0;
    out->reserved268 = Take<float>(p, 260);
    for (uint32_t k = 0; k < 3; ++k)
        out->chainRanges[k] = Take<float>(p, 264 + 4 * k);
    out->chainRanges[3] = Take<float>(p, 276);
}

float ClothFrameAngleLimit(float limit, float scale, float u)
{
    const float full = std::clamp(limit, 0.0f, 180.0f);
    const float deep = std::clamp(full * scale, 0.0f, 180.0f);
    return ((1.0f - u) * full + u * deep) * kDegrees;
}

bool ClothAngleLimitsOpen(const float* limits)
{
    for (uint32_t k = 0; k < 4; ++k) {
        if (!(limits[k] >= kOpenLimitLow && limits[k] <= kOpenLimitHigh))
            return false;
    }
    return true;
}

void ClothWeightCurve::Build(float x1, float y1, float x2, float y2)
{
    x1 = Clamp01(x1);
    y1 = Clamp01(y1);
    x2 = Clamp01(x2);
    y2 = Clamp01(y2);
    for (uint32_t k = 0; k < kSamples; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(kSamples - 1);
        x[k] = ((3.0f * x1 + 1.0f - 3.0f * x2) * t + (3.0f * x2 - 6.0f * x1)) * t * t + 3.0f * x1 * t;
        y[k] = ((3.0f * y1 + 1.0f - 3.0f * y2) * t + (3.0f * y2 - 6.0f * y1)) * t * t + 3.0f * y1 * t;
    }
    x[0] = y[0] = 0.0f;
    x[kSamples - 1] = y[kSamples - 1] = 1.0f;
}

float ClothWeightCurve::Map(float w) const
{
    if (std::fabs(w) <= kCurveTolerance || std::fabs(w - 1.0f) <= kCurveTolerance)
        return w;
    for (uint32_t k = 1; k < kSamples; ++k) {
        if (w < x[k]) {
            const float t = (w - x[k - 1]) / (x[k] - x[k - 1]);
            return (1.0f - t) * y[k - 1] + t * y[k];
        }
    }
    return w;  // above the curve's end: nothing to map it through
}

}  // namespace qmgl
