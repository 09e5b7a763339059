#include "qmgl/effect/emitter/emitter_texture_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/device/device_test_rig.h"

namespace {

using qmgl::S_EMITTER_SHAPE;

template <typename T>
T EmitterTextureSourceAt(const S_EMITTER_SHAPE& shape, uint32_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&shape) + offset, sizeof(T));
    return value;
}

void EmitterTextureSourceExpectVector(const float* got, float x, float y, float z, float w, const char* what)
{
    EXPECT_FLOAT_EQ(got[0], x) << what;
    EXPECT_FLOAT_EQ(got[1], y) << what;
    EXPECT_FLOAT_EQ(got[2], z) << what;
    EXPECT_FLOAT_EQ(got[3], w) << what;
}

S_EMITTER_SHAPE PointWithResources()
{
    S_EMITTER_SHAPE shape{};
    EXPECT_TRUE(qmgl::InitEmitterShape(&shape, qmgl::kShapePointWithResources));
    return shape;
}

TEST(TextureSourceTest, WithoutATextureTheAreaIsOneByOneAndTheMappingZero)
{
    S_EMITTER_SHAPE shape = PointWithResources();
    int user = 0;
    qmgl::SetTextureSource(&shape, nullptr, nullptr, &user, 3, nullptr, nullptr, false, true);
    EXPECT_EQ(EmitterTextureSourceAt<void*>(shape, 96), &user);
    EXPECT_EQ(EmitterTextureSourceAt<int32_t>(shape, 104), 3);
    EXPECT_EQ(EmitterTextureSourceAt<uint32_t>(shape, 108), qmgl::kTextureSourceSecondMode);
    for (uint32_t offset : {120u, 124u, 128u, 132u})
        EXPECT_EQ(EmitterTextureSourceAt<int32_t>(shape, offset), 1) << offset;
    EXPECT_EQ(EmitterTextureSourceAt<float>(shape, 144), 0.0f);
    EXPECT_EQ(EmitterTextureSourceAt<float>(shape, 148), 1.0f);
    float mapping[4] = {9, 9, 9, 9};
    qmgl::GetTextureSourceMapping(&shape, mapping);
    EmitterTextureSourceExpectVector(mapping, 0, 0, 0, 0, "no texture");
}

TEST(TextureSourceTest, DecodeVectorsFollowTheEncoding)
{
    S_EMITTER_SHAPE shape = PointWithResources();
    const float k = 255.0f / 256.0f, m = 255.0f / 65536.0f, n = 1.0f / 65536.0f;
    struct Case {
        int32_t encoding;
        float x, y, z, w;
    };
    const Case cases[] = {{0, 0, 0, 0, 0}, {1, k, m, n, 0}, {2, 0, n, m, k}, {3, 1, 0, 0, 0}, {4, 0, 0, 0, 1},
                          {5, k, m, n, 0}, {6, 0, n, m, k}, {7, 1, 0, 0, 0}, {8, 0, 0, 0, 1}, {9, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        qmgl::SetTextureSource(&shape, nullptr, nullptr, nullptr, c.encoding, nullptr, nullptr, false, false);
        float decode[4];
        qmgl::GetTextureSourceDecode(&shape, decode);
        EmitterTextureSourceExpectVector(decode, c.x, c.y, c.z, c.w, std::to_string(c.encoding).c_str());
    }
    // Whole-target mode normalises by the range: 1 / (3 - 1) = 0.5.
    const qmgl::S_TEXTURE_SOURCE_AREA area{1, 1, 0, 0, 1.0f};
    qmgl::SetTextureSource(&shape, nullptr, nullptr, nullptr, 7, nullptr, &area, true, false);
    const float rangeMax = 3.0f;
    std::memcpy(reinterpret_cast<uint8_t*>(&shape) + 148, &rangeMax, sizeof(rangeMax));
    float decode[4];
    qmgl::GetTextureSourceDecode(&shape, decode);
    EmitterTextureSourceExpectVector(decode, 0.5f, 0, 0, 0, "range 1..3");
}

TEST(TextureSourceTest, TexturesAreCountedAndTheSameOneSurvivesBeingSetAgain)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* texture = rig.device->CreateTexture2D(64, 32, 1, 0, 0);
    ASSERT_NE(texture, nullptr);
    S_EMITTER_SHAPE shape = PointWithResources();
    qmgl::SetTextureSource(&shape, texture, nullptr, nullptr, 1, nullptr, nullptr, false, false);
    qmgl::SetTextureSource(&shape, texture, nullptr, nullptr, 1, nullptr, nullptr, false, false);
    texture->ReleaseReference();  // the shape's reference keeps it
    EXPECT_EQ(qmgl::GetTextureSourceTexture(&shape), texture);
    EXPECT_EQ(texture->Record().width, 64);
    // The whole texture is the rectangle, the screen the reference area.
    EXPECT_EQ(EmitterTextureSourceAt<int32_t>(shape, 120), 64);
    EXPECT_EQ(EmitterTextureSourceAt<int32_t>(shape, 124), 32);
    EXPECT_EQ(EmitterTextureSourceAt<int32_t>(shape, 128), rig.device->GetOutputWidth());
    EXPECT_EQ(EmitterTextureSourceAt<int32_t>(shape, 132), rig.device->GetOutputHeight());

    // B is the source when A is null.
    texture->AddReference();
    qmgl::SetTextureSource(&shape, nullptr, texture, nullptr, 1, nullptr, nullptr, false, false);
    texture->ReleaseReference();
    EXPECT_EQ(qmgl::GetTextureSourceTexture(&shape), texture);
    qmgl::ReleaseTextureSource(&shape);
    EXPECT_EQ(EmitterTextureSourceAt<void*>(shape, 80), nullptr);
    EXPECT_EQ(EmitterTextureSourceAt<void*>(shape, 88), nullptr);
}

TEST(TextureSourceTest, MappingRunsOverTheSourceRectangle)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* texture = rig.device->CreateTexture2D(256, 128, 1, 0, 0);
    ASSERT_NE(texture, nullptr);
    S_EMITTER_SHAPE shape = PointWithResources();
    const int32_t rectangle[4] = {16, 8, 80, 72};  // 64 x 64 from (16, 8)
    qmgl::SetTextureSource(&shape, texture, nullptr, nullptr, 1, rectangle, nullptr, true, false);
    texture->ReleaseReference();
    float out[4];
    qmgl::GetTextureSourceMapping(&shape, out);
    // Whole-target mode: x from -1 to 1 runs from SX / TW to (SX + SW) / TW,
    // y from (SY + SH) / TH down to SY / TH.
    EXPECT_FLOAT_EQ(-out[0] + out[1], 16.0f / 256.0f);
    EXPECT_FLOAT_EQ(out[0] + out[1], 80.0f / 256.0f);
    EXPECT_FLOAT_EQ(-out[2] + out[3], 72.0f / 128.0f);
    EXPECT_FLOAT_EQ(out[2] + out[3], 8.0f / 128.0f);

    // With a reference area of the left half of the screen.
    const float w = static_cast<float>(rig.device->GetOutputWidth());
    const float h = static_cast<float>(rig.device->GetOutputHeight());
    const qmgl::S_TEXTURE_SOURCE_AREA area{static_cast<int32_t>(w / 2), static_cast<int32_t>(h), 0, 0, 0.0f};
    texture->AddReference();
    qmgl::SetTextureSource(&shape, texture, nullptr, nullptr, 1, rectangle, &area, false, false);
    texture->ReleaseReference();
    qmgl::GetTextureSourceMapping(&shape, out);
    EmitterTextureSourceExpectVector(out, 64.0f * 0.25f / 256.0f, (64.0f * 0.25f + 16.0f) / 256.0f, 64.0f * -0.5f / 128.0f,
                 (64.0f * 0.5f + 8.0f) / 128.0f, "half-screen area");
    qmgl::ReleaseTextureSource(&shape);
}

}  // namespace
