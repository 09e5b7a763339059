#include "system/time_control_manager.h"

#include <gtest/gtest.h>

#include "system/singleton_ptr.h"

namespace {

TEST(TimeControlManager, ScaleCountsOnlyWhileEnabled)
{
    TimeControlManager* manager = TimeControlManager::GetInstance();
    ASSERT_EQ(manager, TimeControlManager::GetInstance());
    manager->Reset();
    EXPECT_TRUE(manager->IsScalingEnabled());
    EXPECT_EQ(manager->GetTimeScale(), 1.0f);

    manager->SetTimeScale(0.5f);
    EXPECT_EQ(manager->GetTimeScale(), 0.5f);
    manager->SetScalingEnabled(false);
    EXPECT_EQ(manager->GetTimeScale(), 1.0f);  // whatever the stored scale
    manager->SetScalingEnabled(true);
    EXPECT_EQ(manager->GetTimeScale(), 0.5f);

    manager->Reset();
    EXPECT_EQ(manager->GetTimeScale(), 1.0f);
}

TEST(TimeControlManager, InvalidationBringsBackTheFirstUseState)
{
    TimeControlManager::GetInstance()->SetTimeScale(0.25f);
    TimeControlManager::GetInstance()->SetScalingEnabled(false);
    System::InvalidateAllSingletons();
    TimeControlManager* fresh = TimeControlManager::GetInstance();
    EXPECT_TRUE(fresh->IsScalingEnabled());
    EXPECT_EQ(fresh->GetTimeScale(), 1.0f);
}

}  // namespace
