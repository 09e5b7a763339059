#include "qmgl/device/device_lookup.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "host/gpu/resource/state_desc.h"

namespace {

using namespace host::gpu;

TEST(DeviceLookup, SamplerFilterTable)
{
    constexpr uint32_t P = 0, L = 1, A = 2;
    struct Case {
        uint32_t mag, min, mip;
        bool comparison;
        uint32_t filter;
        float maxLod;
    } cases[] = {
        {P, P, 0, false, kFilterMinMagMipPoint, 0.0f},
        {P, P, 1, false, kFilterMinMagMipPoint, FLT_MAX},
        {P, P, 2, false, kFilterMinMagPointMipLinear, FLT_MAX},
        {L, P, 0, false, kFilterMinPointMagLinearMipPoint, 0.0f},
        {L, P, 2, false, kFilterMinPointMagMipLinear, FLT_MAX},
        {P, L, 1, false, kFilterMinLinearMagMipPoint, FLT_MAX},
        {P, L, 2, false, kFilterMinLinearMagPointMipLinear, FLT_MAX},
        {L, L, 1, false, kFilterMinMagLinearMipPoint, FLT_MAX},
        {L, L, 2, false, kFilterMinMagMipLinear, FLT_MAX},
        {A, P, 0, false, kFilterAnisotropic, 0.0f},
        {P, A, 2, false, kFilterAnisotropic, FLT_MAX},
        {3, 3, 3, false, kFilterMinMagMipPoint, FLT_MAX},  // 3 samples by point
        {L, L, 2, true, kFilterMinMagMipLinear | kFilterComparison, FLT_MAX},
        {A, A, 1, true, kFilterAnisotropic | kFilterComparison, FLT_MAX},
    };
    for (const Case& c : cases) {
        float maxLod = -1.0f;
        EXPECT_EQ(qmgl::MakeSamplerFilter(c.mag, c.min, c.mip, &maxLod, c.comparison), c.filter)
            << c.mag << c.min << c.mip << c.comparison;
        EXPECT_EQ(maxLod, c.maxLod) << c.mag << c.min << c.mip;
    }
}

TEST(DeviceLookup, SemanticNamesByColumn)
{
    struct Case {
        const char* name;
        bool systemValues;
        uint32_t code;
    } cases[] = {
        {"POSITION", false, 0},    {"SAMPLE", false, 13},       {"TEXCOORD", false, 5},  {"COLOR", false, 10},
        {"DEPTH", false, 12},      {"SV_Position", false, 14},  {"SV_Position", true, 0}, {"SV_Depth", true, 12},
        {"POSITION", true, 14},    {"TEXCOORD", true, 5},       {"position", false, 14}, {"TEXCOORD0", false, 14},
        {"", false, 14},           {nullptr, false, 14},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::FindSemanticIndex(c.name, c.systemValues), c.code) << (c.name ? c.name : "null");
    EXPECT_EQ(qmgl::GetSemanticName(14, false), nullptr);
}

}  // namespace
