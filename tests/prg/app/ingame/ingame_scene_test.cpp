#include "app/ingame/ingame_scene.h"

#include <gtest/gtest.h>

#include "app/ingame/ingame_scene_impl.h"
#include "prg/app/ingame/ingame_scene_rig.h"
#include "support/arena_exhaustion.h"
#include "system/memory/arenas.h"

namespace {

using Impl = Game::IngameScene::IngameSceneImpl;

class IngameSceneTest : public testsupport::IngameSceneRig {
};

TEST_F(IngameSceneTest, TheTransitionBuildsASceneThatRunsItsSteps)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const int32_t baseline = arena->GetAllocationCount();
    Game::TransitionHolder make = Game::IngameScene::MakeTransition(arena);
    ASSERT_NE(make.transition, nullptr);
    Game::SceneHolder holder;
    make.transition->CreateNextScene(&holder);
    Game::DestroyAndFree(make.transition, make.allocator);
    auto* scene = static_cast<Game::IngameScene*>(holder.scene);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetImpl(), nullptr);
    EXPECT_STREQ(scene->GetName(), "in-game");
    Game::RunSceneStep(&holder, nullptr);
    EXPECT_EQ(holder.scene, scene) << "the scene stays";
    EXPECT_EQ(scene->GetImpl()->m_step, &Impl::StepBeginMissionIntro);
    holder.Clear();
    EXPECT_EQ(arena->GetAllocationCount(), baseline) << "the scene and its state went back";
}

// Without its state the scene used to be stepped through a null pointer; it
// ends the flow instead.
TEST_F(IngameSceneTest, ASceneWithoutItsStateEndsTheFlow)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    testsupport::ArenaExhaustion full(arena);
    Game::IngameScene scene;
    EXPECT_EQ(scene.GetImpl(), nullptr);
    full.FreeAll();  // room for the end transition
    Game::TransitionHolder result = scene.Update(nullptr);
    ASSERT_NE(result.transition, nullptr);
    Game::SceneHolder holder;
    result.transition->CreateNextScene(&holder);
    EXPECT_EQ(holder.scene, nullptr);
    Game::DestroyAndFree(result.transition, result.allocator);
}

}  // namespace
