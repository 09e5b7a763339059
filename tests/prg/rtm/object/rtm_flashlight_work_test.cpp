#include "rtm/object/rtm_flashlight_work.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/light_parameters.h"
#include "rtm/object/rtm_flashlight_projection.h"
#include "rtm/object/rtm_object.h"
#include "rtm_object_rig.h"
#include "support/model/spot_cone_expectations.h"

namespace {

using Rtm::RtmFlashLightWork;
using Rtm::RtmObject;

void ExpectRow(const Math::Vector4& got, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(got.x, x, 1e-5f) << what;
    EXPECT_NEAR(got.y, y, 1e-5f) << what;
    EXPECT_NEAR(got.z, z, 1e-5f) << what;
    EXPECT_NEAR(got.w, w, 1e-5f) << what;
}

class RtmFlashLightWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_object = RtmObject::Create(System::get_game_allocator(), 1, 9);
        void* memory = System::get_game_allocator()->Allocate(sizeof(RtmFlashLightWork), &qmgl::kDefaultTag);
        m_work = ::new (memory) RtmFlashLightWork(1);
        m_object->SetWork(m_work, System::get_game_allocator(), &Rtm::kRtmFlashLightWorkKind);
        m_work->enabled = 1;
    }
    void TearDown() override { RtmObject::Destroy(m_object); }

    testsupport::ArenaScope m_arenas;
    RtmObject* m_object = nullptr;
    RtmFlashLightWork* m_work = nullptr;
};

TEST_F(RtmFlashLightWorkTest, IntensityScalesBothColoursAndTheRowsAreFixed)
{
    m_work->intensity = 0.5f;
    m_work->SetupLight();
    const Math::Vector4* spot = m_work->GetSpotLight();
    const Math::Vector4* fill = m_work->GetFillLight();
    ExpectRow(spot[2], 5.5f, 5.25f, 4.0f, 0.5f, "spot colour");
    ExpectRow(fill[1], 0.65f, 0.6f, 0.45f, 0.5f, "fill colour");
    ExpectRow(spot[4], 1.0f / 150.0f, 700.0f, 2.0f, 490000.0f, "spot attenuation");
    ExpectRow(fill[3], 1.0f / 45.0f, 80.0f, 2.0f, 6400.0f, "fill attenuation");
    // Inner 55 degrees, outer 56, in the layout of every spot record.
    const double degree = 3.14159265358979 / 180.0;
    testsupport::ExpectSpotConeRow(spot[5], 55.0 * degree, 56.0 * degree, 1e-3, "flashlight cone");
    EXPECT_NEAR(spot[5].w, -246.1f, 0.5f);
    ExpectRow(m_work->fillOffset, -13.0f, -12.0f, 20.0f, 0.0f, "fill offset");
}

TEST_F(RtmFlashLightWorkTest, WithoutAModelTheLightSitsAtItsOffsetAndTurnsWithItsAngles)
{
    m_work->positionOffset = Math::Vector4{1.0f, 2.0f, 3.0f, 0.0f};
    m_work->angles = Math::Vector4{0.0f, 90.0f, 0.0f, 0.0f};
    rtmtest::RtmFrame frame;
    m_object->QueueDraw(&frame.frame);
    EXPECT_EQ(frame.frame.flashlightValid, 1u);
    ExpectRow(frame.frame.flashlight.record[0], 1.0f, 2.0f, 3.0f, 1.0f, "position");
    ExpectRow(frame.frame.flashlight.record[1], 1.0f, 0.0f, 0.0f, 0.0f, "the beam turned to +x");
    ExpectRow(frame.frame.flashlight.record[2], 11.0f, 10.5f, 8.0f, 1.0f, "colour");
    // The shadow map of this frame: depth row (c / 2, b, -, a) and the light
    // size, from the light's settings.
    auto* mapper = dynamic_cast<Graphics::Tarq5ShadowMapper*>(frame.frame.flashlight.shadowMapper);
    ASSERT_NE(mapper, nullptr);
    EXPECT_FLOAT_EQ(mapper->GetBiasRow().x, 0.5f);
    EXPECT_FLOAT_EQ(mapper->GetBiasRow().y, 50.0f);
    EXPECT_FLOAT_EQ(mapper->GetBiasRow().w, 0.5f);
    EXPECT_EQ(mapper->GetLightSize(), 10.0f);
    EXPECT_EQ(frame.frame.flashlightTextures, nullptr) << "no list without the common set";
    ASSERT_EQ(frame.frame.pendingPointLights.size(), 1u);
    const Graphics::PointLightEntry& fill = frame.frame.pendingPointLights.front();
    ExpectRow(fill.record[0], -12.0f, -10.0f, 23.0f, 1.0f, "the fill stays at its unturned offset");
    ExpectRow(fill.record[1], 1.3f, 1.2f, 0.9f, 1.0f, "fill colour");
    // Reset puts the script's values back, not the enable flag.
    m_work->intensity = 0.2f;
    m_work->effectVisible = 0;
    m_work->Reset();
    EXPECT_EQ(m_work->intensity, 1.0f);
    EXPECT_EQ(m_work->effectVisible, 1);
    EXPECT_EQ(m_work->angles.y, 0.0f);
    EXPECT_EQ(m_work->enabled, 1);
}

TEST_F(RtmFlashLightWorkTest, NoIntensityPublishesNothingButThePropIsDrawn)
{
    rtmtest::RtmModelPackage package({"R_LIT_A"});
    m_object->SetModelByName(&package.resource, "R_LIT_A");
    m_object->visible = 1;
    m_work->intensity = 0.0f;
    rtmtest::RtmFrame frame;
    m_object->QueueDraw(&frame.frame);
    EXPECT_EQ(frame.frame.flashlightValid, 0u);
    EXPECT_TRUE(frame.frame.pendingPointLights.empty());
    EXPECT_EQ(frame.frame.modelQueues[Graphics::kDeferredQueue].size(), 1u);
    frame.frame.Reset();
    m_work->intensity = 1.0f;
    m_work->enabled = 0;
    m_object->QueueDraw(&frame.frame);
    EXPECT_EQ(frame.frame.flashlightValid, 0u) << "a disabled light publishes nothing";
    m_object->SetModelByIndex(nullptr, 0);
}

// With the common set's texture list the beam projects its first texture:
// the matrix lands beside the light in the frame record.
TEST_F(RtmFlashLightWorkTest, ATextureListGivesTheProjectedTextureMatrix)
{
    // A one-slot list over a 512 x 256 record; nothing to release.
    alignas(16) uint8_t storage[256];
    ASSERT_LE(qmgl::CTextureSet::AllocationSize(1), sizeof storage);
    auto* list = ::new (storage) qmgl::CTextureSet(nullptr, nullptr, 1);
    qmgl::S_TEXTURE texture{};
    texture.width = 512;
    texture.height = 256;
    list->SetTexture(0, &texture);
    m_work->SetTextureList(list);
    rtmtest::RtmFrame frame;
    m_object->QueueDraw(&frame.frame);
    EXPECT_EQ(frame.frame.flashlightTextures, list);
    EXPECT_EQ(frame.frame.flashlightTextureIndex, 0);
    // Looking down +z from the origin: x flips, the depth row carries the bias.
    const Math::Matrix44& m = frame.frame.flashlightTextureMatrix;
    ExpectRow(m.r[0], -0.9605f * 0.5f, 0.0f, 0.0f, 0.0f, "row 7");
    EXPECT_NEAR(m.r[0].x, -0.48025f, 1e-4f);
    ExpectRow(m.r[1], 0.0f, -1.9210f * 0.5f, 0.0f, 0.0f, "row 8");
    EXPECT_NEAR(m.r[1].y, -0.9605f, 1e-3f);
    ExpectRow(m.r[2], 0.5f, 0.5f, 700.0f / 699.0f, 1.0f, "row 9");
    const qmgl::CTextureSet* stored = nullptr;
    std::memcpy(static_cast<void*>(&stored), &m_work->GetSpotLight()[11], sizeof stored);
    EXPECT_EQ(stored, list) << "row 11 holds the list";
    m_work->SetTextureList(nullptr);
}

TEST(RtmFlashLightProjection, TheAspectDividesTheFirstLane)
{
    const Math::Matrix44 m = Rtm::RtmFlashLightProjection(512, 256, 700.0f, 27.5f);
    EXPECT_NEAR(m.r[0].x, 0.9605f, 1e-4f);
    EXPECT_NEAR(m.r[1].y, 1.9210f, 1e-3f);
    EXPECT_NEAR(m.r[2].z, 700.0f / -699.0f, 1e-6f);
    EXPECT_EQ(m.r[2].w, -1.0f);
    const Math::Vector4 straight = Rtm::RtmFlashLightDirection(Math::Vector4{0, 0, 1, 0}, Math::Vector4{});
    ExpectRow(straight, 0.0f, 0.0f, 1.0f, 0.0f, "no turn");
    const Math::Vector4 pitched = Rtm::RtmFlashLightDirection(Math::Vector4{0, 0, 1, 0}, Math::Vector4{90, 0, 0, 0});
    ExpectRow(pitched, 0.0f, -1.0f, 0.0f, 0.0f, "pitch down");
}

}  // namespace
