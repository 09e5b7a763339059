#include "qmgl/shader/shadow/shadow_target_rules.h"

#include <cmath>

namespace qmgl {

namespace {

struct S_FORMAT_CLASS_RANGE {
    int32_t first;
    int32_t last;
    int32_t formatClass;
};

// Every format code a shadow target can have, by class; the rest have none.
constexpr S_FORMAT_CLASS_RANGE kFormatClasses[] = {
    {0, 1, 0},     {9, 10, 0},    {33, 34, 0},                                             // 8-bit colour
    {25, 25, 1},   {28, 28, 1},   {52, 52, 1},   {59, 59, 1},                              // one channel
    {26, 26, 2},   {29, 29, 2},   {53, 53, 2},   {60, 60, 2},                              // two channels
    {2, 4, 3},     {11, 14, 3},   {22, 23, 3},   {35, 36, 3}, {42, 42, 3}, {70, 70, 3},   // wide colour
    {76, 77, 3},
    {5, 5, 5},     {19, 21, 5},   {31, 32, 5},   {74, 75, 5}, {78, 79, 5}, {108, 110, 5},  // depth
};

}  // namespace

int32_t GetFormatClass(int32_t formatCode)
{
    for (const S_FORMAT_CLASS_RANGE& range : kFormatClasses)
        if (formatCode >= range.first && formatCode <= range.last)
            return range.formatClass;
    return kFormatClassNone;
}

bool IsShadowTargetClass(int32_t formatClass)
{
    return (formatClass >= 0 && formatClass <= 3) || formatClass == kFormatClassDepth;
}

uint16_t ShadowTargetSamplerWord(uint16_t word, bool depthSampling)
{
    uint32_t out = (word & kShadowSamplerKeptBits) | kShadowSamplerKind;
    if (depthSampling)
        out |= kShadowDepthSamplingBits;
    return static_cast<uint16_t>(out);
}

S_SHADOW_RECT ShadowSliceScissor(int32_t width, int32_t height)
{
    return {1, 1, width - 2, height - 2};
}

int32_t ShadowAlphaReference(float threshold)
{
    return static_cast<int32_t>(threshold * 255.0f);
}

bool AutomaticConstantBias(float worldBias, float depthScale, float minimumBias, float* bias)
{
    if (!(worldBias > 0.0f) || !(std::fabs(depthScale) > kShadowDepthScaleEpsilon))
        return false;
    const float automatic = -(worldBias / depthScale);
    *bias = automatic > minimumBias ? automatic : minimumBias;
    return true;
}

Math::Matrix44 ShadowTextureMatrix(const Math::Matrix44& viewProjection)
{
    Math::Matrix44 out;
    for (int i = 0; i < 4; ++i) {
        const Math::Vector4& row = viewProjection.r[i];
        out.r[i] = {0.5f * row.x + 0.5f * row.w, 0.5f * row.w - 0.5f * row.y, row.z, row.w};
    }
    return out;
}

uint32_t ShadowTypeCascades(int32_t shadowType)
{
    constexpr uint8_t kCascades[kShadowTypeCount] = {1, 1, 1, 1, 1, 1, 2, 3, 4, 2, 3, 4, 1, 2, 3, 4, 2, 3, 4};
    return shadowType >= 0 && shadowType < kShadowTypeCount ? kCascades[shadowType] : 1;
}

}  // namespace qmgl
