#include "system/platform/share_features.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/core/free_list_allocator.h"

namespace {

using System::ShareFeatureHolder;

class ShareFeaturesTest : public ::testing::Test {
protected:
    ShareFeaturesTest() : m_memory(8 * 1024) { m_arena.Initialize(m_memory.data(), m_memory.size(), 4, 4, 16); }
    ~ShareFeaturesTest() override
    {
        System::ReleaseShareFeatures();
        System::GetShareFeatureHolder() = ShareFeatureHolder{};
    }

    std::vector<uint8_t> m_memory;
    qmgl::CMemoryAllocator m_arena;
};

// A feature that counts the switches it is given.
class CountingFeature final : public System::ShareImpl {
public:
    void SetEnabled(bool enabled) override { calls.push_back(enabled); }
    std::vector<bool> calls;
};

TEST_F(ShareFeaturesTest, InitializeMakesTheFourFeaturesOnceAndEnables)
{
    System::InitializeShareFeatures(&m_arena);
    ShareFeatureHolder& holder = System::GetShareFeatureHolder();
    ASSERT_NE(holder.screenShot, nullptr);
    EXPECT_NE(holder.gameLive, nullptr);
    EXPECT_NE(holder.sharePlay, nullptr);
    EXPECT_NE(holder.videoRecording, nullptr);
    EXPECT_NE(dynamic_cast<System::ScreenShot*>(holder.screenShot), nullptr);
    EXPECT_TRUE(System::AreShareFeaturesEnabled());
    EXPECT_EQ(m_arena.GetAllocationCount(), 4);

    System::SetShareFeaturesEnabled(false);
    ShareFeatureHolder before = holder;
    System::InitializeShareFeatures(&m_arena);  // existing features are kept
    EXPECT_EQ(holder.screenShot, before.screenShot);
    EXPECT_EQ(m_arena.GetAllocationCount(), 4);
    EXPECT_TRUE(System::AreShareFeaturesEnabled());

    System::ReleaseShareFeatures();
    EXPECT_EQ(m_arena.GetAllocationCount(), 0);
    // Released pointers are cleared: a second release frees nothing twice.
    EXPECT_EQ(holder.screenShot, nullptr);
    System::ReleaseShareFeatures();
    EXPECT_EQ(m_arena.GetAllocationCount(), 0);
}

TEST_F(ShareFeaturesTest, DisablingAndEnablingCallsEachFeatureTwice)
{
    ShareFeatureHolder& holder = System::GetShareFeatureHolder();
    CountingFeature* features[4];
    for (CountingFeature*& feature : features)
        feature = new (m_arena.Allocate(sizeof(CountingFeature), nullptr)) CountingFeature();
    holder.screenShot = features[0];
    holder.gameLive = features[1];
    holder.sharePlay = features[2];
    holder.videoRecording = features[3];
    holder.arena = &m_arena;

    System::SetShareFeaturesEnabled(false);
    EXPECT_FALSE(System::AreShareFeaturesEnabled());
    System::SetShareFeaturesEnabled(true);
    EXPECT_TRUE(System::AreShareFeaturesEnabled());
    EXPECT_EQ(holder.enabled, 1);
    for (CountingFeature* feature : features)
        EXPECT_EQ(feature->calls, (std::vector<bool>{false, true}));
}

TEST_F(ShareFeaturesTest, AnArenaTooSmallLeavesNoFeatureButTheSwitch)
{
    std::vector<uint8_t> tiny(256);
    qmgl::CMemoryAllocator small;
    small.Initialize(tiny.data(), tiny.size(), 4, 4, 16);
    System::InitializeShareFeatures(&small);
    const ShareFeatureHolder& holder = System::GetShareFeatureHolder();
    EXPECT_EQ(holder.screenShot, nullptr);
    EXPECT_EQ(holder.videoRecording, nullptr);
    EXPECT_EQ(small.GetAllocationCount(), 0);
    EXPECT_TRUE(System::AreShareFeaturesEnabled());
    System::SetShareFeaturesEnabled(false);  // nothing to call, no crash
    EXPECT_FALSE(System::AreShareFeaturesEnabled());
}

}  // namespace
