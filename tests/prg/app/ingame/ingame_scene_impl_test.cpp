#include "app/ingame/ingame_scene_impl.h"

#include <gtest/gtest.h>

#include "prg/app/ingame/ingame_scene_rig.h"

namespace {

using Impl = Game::IngameScene::IngameSceneImpl;

class IngameSceneImplTest : public testsupport::IngameSceneRig {
};

TEST_F(IngameSceneImplTest, ConstructionBeginsTheRunAtTheBankWait)
{
    ASSERT_NE(MakeScene(), nullptr);
    EXPECT_EQ(m_scene->m_step, &Impl::StepWaitBanks);
    EXPECT_EQ(m_scene->m_submit, nullptr);
    EXPECT_TRUE(m_scene->m_firstFadeIn);
    EXPECT_NE(m_scene->m_world, nullptr);
    EXPECT_TRUE(Saw("ghost manager"));
    EXPECT_TRUE(Saw("photo-mode limits"));
}

TEST_F(IngameSceneImplTest, NullStepEndsTheScene)
{
    ASSERT_NE(MakeScene(), nullptr);
    m_scene->m_step = nullptr;
    Game::TransitionHolder result = m_scene->Update(nullptr);
    ASSERT_NE(result.transition, nullptr);
    Game::SceneHolder holder;
    result.transition->CreateNextScene(&holder);
    EXPECT_EQ(holder.scene, nullptr);
    Game::DestroyAndFree(result.transition, result.allocator);
}

}  // namespace
