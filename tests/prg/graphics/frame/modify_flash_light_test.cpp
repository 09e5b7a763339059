// The flashlight callback: the ghosts see a shorter light with the same
// start distance, once per frame, and the light comes back bit for bit.
#include "graphics/frame/modify_flash_light.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/frame/render_frame.h"
#include "support/arena_scope.h"

namespace {

Graphics::SpotLightEntry MakeFlashLight(float range, float falloff)
{
    Graphics::SpotLightEntry light;
    for (int row = 0; row < 6; ++row)
        light.record[row] = Math::Vector4{0.1f * row, 0.2f * row, 0.3f * row, 1.0f + row};
    light.record[2] = Math::Vector4{6.5f, 6.2f, 5.8f, 1.0f};
    light.record[4] = Math::Vector4{falloff, range, 0.75f, range * range};
    return light;
}

bool SameBits(const Graphics::SpotLightEntry& a, const Graphics::SpotLightEntry& b)
{
    return std::memcmp(a.record, b.record, sizeof(a.record)) == 0;
}

TEST(ModifyFlashLight, TheRangeShrinksTo15Of26AndTheStartDistanceStays)
{
    Graphics::SpotLightEntry light = MakeFlashLight(1000.0f, 0.002f);
    const Graphics::SpotLightEntry before = light;
    Game::ModifyFlashLight callback;
    callback.Apply(&light);
    EXPECT_TRUE(callback.IsSaved());
    EXPECT_EQ(light.record[4].y, 576.9231f);
    EXPECT_NEAR(light.record[4].x, 0.013f, 1e-8);
    EXPECT_EQ(light.record[4].w, light.record[4].y * light.record[4].y);
    EXPECT_EQ(light.record[4].z, 0.75f) << "the spare value is kept";
    EXPECT_EQ(std::memcmp(&light.record[2], &before.record[2], sizeof(Math::Vector4)), 0) << "the colour is not touched";

    // A second Apply before Restore changes nothing.
    const Graphics::SpotLightEntry applied = light;
    callback.Apply(&light);
    EXPECT_TRUE(SameBits(light, applied));

    callback.Restore(&light);
    EXPECT_FALSE(callback.IsSaved());
    EXPECT_TRUE(SameBits(light, before)) << "restored bit for bit";
    // Nothing is saved now: a further Restore writes nothing.
    light.record[4].y = 5.0f;
    callback.Restore(&light);
    EXPECT_EQ(light.record[4].y, 5.0f);
}

TEST(ModifyFlashLight, AFrameWithoutAFlashLightIsLeftAlone)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    frame.flashlight = MakeFlashLight(1000.0f, 0.002f);
    const Graphics::SpotLightEntry before = frame.flashlight;
    Game::ModifyFlashLight callback;
    frame.flashlightValid = 0;
    callback.OnBeginGhost(nullptr, &frame);
    EXPECT_FALSE(callback.IsSaved());
    EXPECT_TRUE(SameBits(frame.flashlight, before));

    frame.flashlightValid = 1;
    callback.OnBeginGhost(nullptr, &frame);
    EXPECT_TRUE(callback.IsSaved());
    EXPECT_FALSE(SameBits(frame.flashlight, before));
    callback.OnEndGhost(nullptr, &frame);
    EXPECT_TRUE(SameBits(frame.flashlight, before));
}

TEST(ModifyFlashLight, EachUpdateStepQueuesOneCallbackWhenTheRecordHasRoom)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    ASSERT_TRUE(frame.HasMemoryBlock());
    frame.AddFlashLightCallback();
    EXPECT_EQ(frame.GetDrawCallbackCount(), 1);
    System::QuickAllocator& bump = frame.GetAllocator();
    bump.AllocateAligned(static_cast<uint64_t>(bump.GetTotalSize() - bump.GetUsedSize()), 1, nullptr);
    frame.AddFlashLightCallback();
    EXPECT_EQ(frame.GetDrawCallbackCount(), 1) << "a full record gets none";
    frame.Reset();
}

}  // namespace
