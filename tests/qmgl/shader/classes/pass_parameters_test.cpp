// Pass-parameter interpolation: the pass fractions, the eased fourth
// components, the quadratic displacement, refusals, and the vertex buffer
// of all passes.
#include "qmgl/shader/classes/pass_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"

namespace {

using namespace qmgl;

S_PASS_PARAMETER_SOURCE Source(uint32_t passes)
{
    S_PASS_PARAMETER_SOURCE s{};
    for (int c = 0; c < 4; ++c) {
        s.startA[c] = 0.0f;
        s.endA[c] = 4.0f;
        s.startB[c] = 1.0f;
        s.endB[c] = -1.0f;
    }
    s.passCount = passes;
    s.scale = 1.0f;
    return s;
}

TEST(PassParameters, PassesRunToTheEndWithEasedFourthComponents)
{
    const S_PASS_PARAMETER_SOURCE source = Source(4);
    const float fractions[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (uint32_t pass = 0; pass < 4; ++pass) {
        S_PASS_PARAMETERS out;
        ASSERT_TRUE(InterpolatePassParameters(&out, pass, source));
        const float t = fractions[pass];
        EXPECT_FLOAT_EQ(out.a[0], 4.0f * t) << pass;
        EXPECT_FLOAT_EQ(out.a[3], 4.0f * t) << "bias 0 eases linearly";
        EXPECT_FLOAT_EQ(out.b[1], 1.0f - 2.0f * t) << pass;
        EXPECT_FLOAT_EQ(out.b[3], t) << "B.w is the eased fraction itself";
        EXPECT_FLOAT_EQ(out.position, t);
        EXPECT_FLOAT_EQ(out.ramp, t);
    }
}

TEST(PassParameters, BiasAndDisplacementCases)
{
    S_PASS_PARAMETER_SOURCE source = Source(2);
    source.biasA = 0.5f;
    source.biasB = -0.5f;
    source.quadratic = 1.0f;
    source.linear = 0.0f;
    source.scale = 2.0f;
    source.direction[0] = 1.0f;
    source.direction[1] = 0.0f;
    S_PASS_PARAMETERS out;
    ASSERT_TRUE(InterpolatePassParameters(&out, 0, source));  // t = 0.5
    const float e = std::pow(0.5f, std::exp(1.375f));
    EXPECT_NEAR(e, 0.0645f, 1e-4f);
    EXPECT_FLOAT_EQ(out.a[3], 4.0f * e);
    EXPECT_FLOAT_EQ(out.b[3], std::pow(0.5f, std::exp(-1.375f))) << "a negative bias eases the other way";
    EXPECT_FLOAT_EQ(out.displacement[0], -0.5f);
    EXPECT_FLOAT_EQ(out.displacement[1], 0.0f);
    EXPECT_FLOAT_EQ(out.ramp, 1.0f);
}

TEST(PassParameters, NoPassesAreRefused)
{
    S_PASS_PARAMETERS out;
    std::memset(&out, 0x5A, sizeof out);
    EXPECT_FALSE(InterpolatePassParameters(&out, 0, Source(0)));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&out)[0], 0x5A) << "nothing written";
    devicetest::DeviceRig rig;
    EXPECT_EQ(CreatePassVertexBuffer(rig.device, Source(0)), nullptr);
    // 48 x 2^31 bytes would wrap a 32-bit size; in 64 bits it is refused as too large.
    EXPECT_EQ(CreatePassVertexBuffer(rig.device, Source(0x80000000u)), nullptr);
}

TEST(PassParameters, TheVertexBufferHoldsEveryPass)
{
    devicetest::DeviceRig rig;
    const S_PASS_PARAMETER_SOURCE source = Source(3);
    CVertexBuffer* buffer = CreatePassVertexBuffer(rig.device, source);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetSize(), 3u * 48u);
    const uint8_t* bytes = buffer->Lock(2);
    ASSERT_NE(bytes, nullptr);
    for (uint32_t pass = 0; pass < 3; ++pass) {
        S_PASS_PARAMETERS expected;
        ASSERT_TRUE(InterpolatePassParameters(&expected, pass, source));
        EXPECT_EQ(std::memcmp(bytes + 48 * pass, &expected, sizeof expected), 0) << pass;
    }
    buffer->Unlock();
    buffer->ReleaseReference();
}

}  // namespace
