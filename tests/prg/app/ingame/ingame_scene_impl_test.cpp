#include "app/ingame/ingame_scene_impl.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "item/put/put_scene_context.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_state.h"
#include "layout/map/sub_screen_map_manager.h"
#include "prg/app/ingame/ingame_scene_rig.h"
#include "qmgl/collision/world/collision_world.h"
#include "system/singleton_ptr.h"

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
    EXPECT_FALSE(m_scene->m_restarting);
    EXPECT_FALSE(m_scene->m_refusalShown);
    EXPECT_EQ(m_scene->m_refusalTimer, 0.0f);
    ASSERT_NE(m_scene->m_world, nullptr);
    EXPECT_NE(m_scene->m_story, nullptr);
    EXPECT_EQ(m_calls.front(), "ghost manager");
    EXPECT_EQ(m_calls.back(), "photo-mode limits");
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

TEST_F(IngameSceneImplTest, TheHookOfBeforeTheStepFillsTheFrame)
{
    ASSERT_NE(MakeScene(), nullptr);
    struct Case {
        const char* name;
        Impl::Step step;
        Impl::Submit before;
        Impl::Submit after;
        bool hookRuns;
    };
    // StepCloseMissionIntro installs the play hook over none; StepRestart
    // takes the play hook away.
    const Case cases[] = {
        {"hook installed", &Impl::StepCloseMissionIntro, nullptr, &Impl::SubmitPlayFrame, false},
        {"hook removed", &Impl::StepRestart, &Impl::SubmitPlayFrame, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->m_submit = c.before;
        m_scene->m_restarting = true;  // no intro to wait for
        m_calls.clear();
        Game::TransitionHolder result = Run(c.step);
        EXPECT_EQ(result.transition, nullptr);
        EXPECT_EQ(m_scene->m_submit, c.after);
        EXPECT_EQ(!m_calls.empty() && m_calls.back() == "submit hook", c.hookRuns);
    }
}

TEST_F(IngameSceneImplTest, CharacterBodiesJoinAndLeaveTheRunWorld)
{
    ASSERT_NE(MakeScene(), nullptr);
    ASSERT_NE(m_collision, nullptr);
    const auto& created = static_cast<const stxx::typed_event_handler<Character::CharacterCreatedEvent>&>(*m_scene);
    const auto& released = static_cast<const stxx::typed_event_handler<Character::CharacterReleaseEvent>&>(*m_scene);
    EXPECT_TRUE(created.is_linked());
    EXPECT_TRUE(released.is_linked());

    // The character manager raises both events; the character's body
    // comes with it.
    const uint64_t before = m_scene->m_world->GetObjectCount();
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(7, 1, 0);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(character->collisionBody, nullptr);
    EXPECT_EQ(m_scene->m_world->GetObjectCount(), before + 1);
    Character::CharacterManager::ReleaseCharacter(character);
    EXPECT_EQ(m_scene->m_world->GetObjectCount(), before);
}

TEST_F(IngameSceneImplTest, TheDelivererHasNothingToDeliver)
{
    ASSERT_NE(MakeScene(), nullptr);
    Game::SceneUtility::ResourceDeliver& deliverer = *m_scene;
    for (uint32_t id : {0u, 1u, 0xFFFFFFFFu}) {
        EXPECT_EQ(deliverer.Query1(id), nullptr);
        EXPECT_EQ(deliverer.Query2(id), nullptr);
        EXPECT_EQ(deliverer.Query3(id), nullptr);
        EXPECT_EQ(deliverer.Query4(id), nullptr);
        EXPECT_EQ(deliverer.Query5(id), nullptr);
    }
}

// Without the scene's context no put makes anything: no ghost of the
// story or the encounters would ever appear.
TEST_F(IngameSceneImplTest, TheSceneHoldsTheSpawnContextWhileItLives)
{
    ASSERT_EQ(Item::GetPutSceneContext(), nullptr);
    ASSERT_NE(MakeScene(), nullptr);
    EXPECT_NE(Item::GetPutSceneContext(), nullptr);
    DestroyScene();
    EXPECT_EQ(Item::GetPutSceneContext(), nullptr);
}

TEST_F(IngameSceneImplTest, DestructionEndsTheRunThenTearsDownAndUnlinks)
{
    ASSERT_NE(MakeScene(), nullptr);
    m_calls.clear();
    DestroyScene();
    ASSERT_FALSE(m_calls.empty());
    EXPECT_EQ(m_calls.front(), "photo-mode limits");  // EndRun's first
    const std::vector<std::string> teardown = CallsFrom("event layouts");
    const std::vector<std::string> expected = {"event layouts", "inventory map", "maps",      "voice information",
                                               "sound layouts", "layout screen", "run banks", "menus",
                                               "run layouts",   "deliverer"};
    EXPECT_EQ(teardown, expected);
    // No receiver of the character events is left pointing at the freed
    // scene (the sanitizer would see it).
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(7, 3, 0);
    ASSERT_NE(character, nullptr);
    Character::CharacterManager::ReleaseCharacter(character);
}

// The map cursors of the run end with it: the next scene's cursors start
// over, and no pin of this run is left for them.
TEST_F(IngameSceneImplTest, TheSceneEndLetsGoOfBothMapCursors)
{
    ASSERT_NE(MakeScene(), nullptr);
    Map::SubScreenMapManager::GetInstance().SetMapStageId(9);
    Map::InventoryMapManager::GetInstance()->SetMapStageId(9);
    Map::AddPin(4, 7);
    ASSERT_EQ(Map::GetPinCount(), 1);
    DestroyScene();
    EXPECT_FALSE(static_cast<bool>(System::SingletonPtr<Map::SubScreenMapManager>::Holder()));
    EXPECT_FALSE(static_cast<bool>(System::SingletonPtr<Map::InventoryMapManager>::Holder()));
    EXPECT_EQ(Map::GetPinCount(), 0);
}

}  // namespace
