// The effect view camera's far-normalised projection (a far-plane point has
// clip w 1) and the default state words, which are the blend table's record.
#include "qmgl/effect/draw/effect_view_camera.h"

#include <gtest/gtest.h>

#include <cstring>

#include "qmgl/effect/draw/blend_table.h"
#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/particle_draw.h"

namespace {

using namespace qmgl;

constexpr float kQuarterTurn = 1.57079632679f;

Math::Vector4 Transform(const Math::Vector4& v, const Math::Matrix44& m)
{
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r)
            out[c] += in[r] * (&m.r[r].x)[c];
    }
    return {out[0], out[1], out[2], out[3]};
}

TEST(EffectViewCamera, TheProjectionIsThePerspectiveDividedByFar)
{
    const Math::Matrix44 p = FarNormalisedPerspective(1.0f, 100.0f, kQuarterTurn, 2.0f);
    EXPECT_NEAR(p.r[0].x, 0.005f, 1e-7f);
    EXPECT_NEAR(p.r[1].y, 0.01f, 1e-7f);
    EXPECT_NEAR(p.r[2].z, -101.0f / 9900.0f, 1e-7f);
    EXPECT_NEAR(p.r[2].w, -0.01f, 1e-7f);
    EXPECT_NEAR(p.r[3].z, -2.0f / 99.0f, 1e-7f);
    for (const float value : {p.r[0].y, p.r[0].z, p.r[0].w, p.r[1].x, p.r[1].z, p.r[1].w, p.r[2].x, p.r[2].y,
                              p.r[3].x, p.r[3].y, p.r[3].w})
        EXPECT_EQ(value, 0.0f);
}

TEST(EffectViewCamera, FarPlanePointsGetClipWOneAndANullViewChangesNothing)
{
    CCamera view;
    view.Setup({0, 0, 0, 1}, {0, 0, -1, 1}, {0, 1, 0, 0}, 0.0f, kQuarterTurn, 1.0f, 100.0f, 2.0f, 0.0f);
    CEffectViewCamera camera;
    camera.SetFromView(&view);
    EXPECT_EQ(camera.nearPlane, 1.0f);
    EXPECT_EQ(camera.farPlane, 100.0f);
    const Math::Matrix44 expected = FarNormalisedPerspective(1.0f, 100.0f, kQuarterTurn, 2.0f);
    EXPECT_EQ(std::memcmp(&camera.projection, &expected, sizeof(expected)), 0);
    EXPECT_NEAR(Transform({0, 0, -100, 1}, camera.viewProjection).w, 1.0f, 1e-6f);
    EXPECT_NEAR(Transform({0, 0, -50, 1}, camera.viewProjection).w, 0.5f, 1e-6f);
    // The frame's camera keeps its own projection.
    EXPECT_NEAR(Transform({0, 0, -100, 1}, view.viewProjection).w, 100.0f, 1e-3f);

    // A moved eye: depth is still measured from the eye.
    view.Setup({5, 0, 10, 1}, {5, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, kQuarterTurn, 1.0f, 100.0f, 2.0f, 0.0f);
    camera.SetFromView(&view);
    EXPECT_NEAR(Transform({5, 0, -90, 1}, camera.viewProjection).w, 1.0f, 1e-5f);

    const S_CAMERA before = camera.Parameters();
    camera.SetFromView(nullptr);
    EXPECT_EQ(std::memcmp(&before, &camera.Parameters(), sizeof(before)), 0);
}

TEST(EffectViewCamera, TheViewRecordGivesTheParticleTypesTheCamerasFrame)
{
    CCamera view;
    view.Setup(Math::Vector4{3, 4, 12, 1}, Math::Vector4{-1, 0, 2, 1}, Math::Vector4{0, 1, 0, 0}, 0.3f, 0.9f, 0.5f,
               400.0f, 1.5f, 1.0f);
    CEffectViewCamera camera;
    camera.SetFromView(&view);
    EffectViewRecord record;
    std::memset(&record, 0x7F, sizeof(record));
    FillEffectViewRecord(camera, &record);
    EXPECT_EQ(record.cameraPosition[0], 3.0f);
    EXPECT_EQ(record.cameraPosition[2], 12.0f);
    EXPECT_EQ(record.nearDistance, 0.5f);
    EXPECT_EQ(record.farDistance, 400.0f);
    EXPECT_EQ(std::memcmp(record.projection, &camera.projection, sizeof(record.projection)), 0);
    EXPECT_EQ(std::memcmp(record.viewProjection, &camera.viewProjection, sizeof(record.viewProjection)), 0);
    // The rows are the camera's axes and position: the view matrix the
    // particle types derive from them is the camera's rolled view.
    float derived[16];
    BuildViewMatrix(&record, derived);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(derived[i], (&camera.rolledView.r[i / 4].x)[i % 4], 1e-5f) << i;
    for (const uint8_t byte : record.head)
        EXPECT_EQ(byte, 0);
}

TEST(EffectStateWords, TheyAreTheLandedBlendTable)
{
    S_BLEND_TABLE words{};
    S_BLEND_TABLE blend{};
    EXPECT_EQ(InitEffectStateWords(&words), &words);
    GetDefaultBlendTable(&blend);
    EXPECT_EQ(std::memcmp(&words, &blend, sizeof(words)), 0);
    // Words 4 and 11 keep the landed reverse-subtract value.
    EXPECT_EQ(words.words[4], 0x111122u);
    EXPECT_EQ(words.words[11], 0x111122u);
    EXPECT_EQ(words.words[0], 0x554400u);
    EXPECT_EQ(words.words[7], 0x551100u);
    EXPECT_EQ(words.words[14], words.words[0]);
}

}  // namespace
