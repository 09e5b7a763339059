// The run's call lists in their order, and what the run begins with.
#include "app/ingame/ingame_run_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prg/app/ingame/ingame_scene_rig.h"
#include "game/environment/zone/zone_game_surroundings.h"
#include "game/environment/zone/zone_manager.h"
#include "game/environment/zone/zone_scene.h"
#include "game/story/event_collision/event_collision.h"
#include "game/story/event_script/event_script_control.h"
#include "qmgl/collision/collision_object.h"
#include "item/put/put_scene_context.h"
#include "qmgl/collision/world/collision_world.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "qmgl/collision/collision_object.h"
#include "system/game_stage_manager.h"
#include "system/stage_area_data.h"
#include "system/stage_area_manager.h"

namespace {

using Impl = Game::IngameScene::IngameSceneImpl;
using RunCallNames = std::vector<std::string>;

const RunCallNames kBeginRun = {
    "ghost manager",     "story manager",      "camera manager",   "collision world",
    "stage areas",       "area managers",      "input locks",      "battle characters",
    "photo phase",       "photo event data",   "cutscene manager", "prerender manager",
    "monitoring cameras", "zone manager",      "representations",  "mission layouts",
    "effect manager",    "weather",            "spawn context",    "finder customisation",
    "photo-mode limits",
};
const RunCallNames kEndRun = {
    "photo-mode limits", "representations", "cutscene manager", "prerender manager", "movie",
    "camera manager",    "effect data",     "sound",            "effect manager",    "weather",
    "zone world",        "spawn context",   "event scripts",   "event collisions", "game stages",      "ghost manager",     "story manager",
    "characters",        "touch mode",      "input locks",      "vibration",         "search object",
    "photo phase",       "area managers",   "load waiter",      "stage areas",       "fade",
    "filaments",         "pause",           "zone manager",
};

class IngameRunSequenceTest : public testsupport::IngameSceneRig {
};

TEST_F(IngameRunSequenceTest, BeginRunAndEndRunRunInTheirOrder)
{
    ASSERT_NE(MakeScene(), nullptr);
    EXPECT_EQ(m_calls, kBeginRun) << "construction";
    m_calls.clear();
    m_scene->EndRun();
    EXPECT_EQ(m_calls, kEndRun);
    m_calls.clear();
    m_scene->BeginRun();
    EXPECT_EQ(m_calls, kBeginRun) << "a second begin";
}

TEST_F(IngameRunSequenceTest, TheRunWorldHasTheRunSettings)
{
    ASSERT_NE(MakeScene(), nullptr);
    ASSERT_NE(m_scene->m_world, nullptr);
    const qmgl::S_COLLISION_WORLD_DESC& settings = m_scene->m_world->GetSettings();
    EXPECT_EQ(settings.capacity, 10u);
    EXPECT_EQ(settings.growth, 1u);
    EXPECT_EQ(settings.jobCapacity, 10u);
    EXPECT_EQ(settings.jobGrowth, 1u);
    EXPECT_EQ(settings.stripCount, 8u);
    EXPECT_EQ(settings.stripCount2, 4u);
    EXPECT_EQ(settings.reserved1, 3u);
    EXPECT_EQ(settings.reserved2, 3u);
    EXPECT_EQ(settings.reserved3, 0u);
    EXPECT_EQ(settings.reserved4, 0u);
    EXPECT_EQ(settings.useTree, 0);
    EXPECT_EQ(*Game::GameStage::GameStageManager::GetInstance()->GetCollisionWorld(), m_scene->m_world);
    const Game::ZoneSurroundings* zoneSurroundings = Game::GetSceneZoneSurroundings();
    EXPECT_EQ(Game::ZoneManager::GetInstance()->GetSurroundings(), zoneSurroundings)
        << "the zones reach the game through the scene's surroundings";

    // The run's end lets every holder but the scene go (the collision
    // system's list owns none); a new begin replaces the world and the
    // scene's reference goes with the old one.
    qmgl::CCollisionWorld* first = m_scene->m_world;
    first->AddReference();
    m_scene->EndRun();
    EXPECT_EQ(first->GetReferenceCount(), 2) << "the scene and the test";
    m_scene->BeginRun();
    EXPECT_NE(m_scene->m_world, first);
    EXPECT_EQ(first->GetReferenceCount(), 1) << "the test's alone";
    const uint64_t listed = m_collision->GetWorldCount();
    first->ReleaseReference();
    EXPECT_EQ(m_collision->GetWorldCount(), listed - 1) << "the released world leaves the list";
}

// Every in-game run builds its worlds (the run's, the stage areas', the
// rain areas') and lets them go at its end: ten runs in a row give all of
// their collision memory back each time, and run again within one scene
// keeps the world list at one run's worlds.
TEST_F(IngameRunSequenceTest, RunsGiveTheirWorldsBack)
{
    const uint64_t worldsBefore = m_collision->GetWorldCount();
    const int32_t blocksBefore = m_collisionArena.LiveCount();
    for (int32_t run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        ASSERT_NE(MakeScene(), nullptr);
        ASSERT_NE(m_scene->m_world, nullptr);
        EXPECT_GT(m_collision->GetWorldCount(), worldsBefore);
        DestroyScene();
        EXPECT_EQ(m_collision->GetWorldCount(), worldsBefore);
        EXPECT_EQ(m_collisionArena.LiveCount(), blocksBefore) << "the run's collision memory is back";
    }

    ASSERT_NE(MakeScene(), nullptr);
    const uint64_t oneRun = m_collision->GetWorldCount();
    const int32_t oneRunBlocks = m_collisionArena.LiveCount();
    for (int32_t run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        m_scene->EndRun();
        m_scene->BeginRun();
        EXPECT_EQ(m_collision->GetWorldCount(), oneRun);
        EXPECT_EQ(m_collisionArena.LiveCount(), oneRunBlocks);
    }
}

TEST_F(IngameRunSequenceTest, StartRunSetsTheEightRunBanksUpInOrder)
{
    ASSERT_NE(MakeScene(), nullptr);
    m_calls.clear();
    Run(&Impl::StepStartRun);
    const RunCallNames expected = {"background bank", "stage bank", "character bank", "player bank",
                            "mission bank",    "cutscene bank", "zone bank",   "photo-mode bank"};
    RunCallNames banks;
    for (const std::string& name : m_calls)
        if (name.size() > 5 && name.compare(name.size() - 5, 5, " bank") == 0)
            banks.push_back(name);
    EXPECT_EQ(banks, expected);
    EXPECT_EQ(m_scene->m_step, &Impl::StepLoadRun);
    EXPECT_EQ(Game::CharacterBankManager::GetInstance()->GetSlotCount(), 12);
    EXPECT_EQ(Game::PhotoModeBankManager::GetInstance()->GetSlotCount(), 15);
}

// The event boxes the story's scripts put into the stage's world leave it
// when the run ends, and the control keeps no map of them until the next
// reset of the events.
TEST_F(IngameRunSequenceTest, TheRunsEndTakesTheEventBoxesOutOfTheWorld)
{
    namespace es = Game::Story::EventScript;
    ASSERT_NE(MakeScene(), nullptr);
    es::EventScriptControl* control = es::EventScriptControl::GetInstance();
    control->Reset();
    Game::Story::EventBox box;
    box.id = 1;
    box.shape.InitBox(Math::Vector4{10, 0, 0, 1}, Math::Vector4{2, 4, 6, 0}, Math::Vector4{0, 0, 0, 0}, false);
    control->AddEventCollision(7, box, false, false, false);
    ASSERT_EQ(control->GetEventCollisions().size(), 1u);
    qmgl::CCollisionObject* object = control->GetEventCollisions().at(7)->GetCollisionObject();
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(m_scene->m_world->ContainsObject(object));
    object->AddReference();

    m_scene->EndRun();
    EXPECT_TRUE(control->GetEventCollisions().empty());
    EXPECT_EQ(object->world, nullptr) << "out of the stage's world";
    EXPECT_EQ(object->GetReferenceCount(), 1) << "the test's reference alone";
    EXPECT_FALSE(control->HasEventCollisionMap());
    control->AddEventCollision(8, box, false, false, false);
    EXPECT_TRUE(control->GetEventCollisions().empty()) << "no map until the events are reset";
    object->ReleaseReference();
    control->Reset();
    EXPECT_TRUE(control->HasEventCollisionMap());
}

// The story's events can place characters and objects only while a run
// is on (Put makes nothing without the scene's context): the run's begin
// registers the scene, its items go under the event-script control's
// holder of the moment (which each reset of the events makes anew), and
// the run's end takes the context away.
TEST_F(IngameRunSequenceTest, TheRunIsTheSpawnContextOfTheStorysPuts)
{
    namespace es = Game::Story::EventScript;
    ASSERT_NE(MakeScene(), nullptr);
    EXPECT_EQ(Item::GetPutSceneContext(), static_cast<const void*>(m_scene)) << "the run's begin registers the scene";
    es::EventScriptControl* control = es::EventScriptControl::GetInstance();
    control->Reset();
    ASSERT_NE(control->GetHolderCharacter(), nullptr);
    EXPECT_EQ(Item::GetPutOwner(), control->GetHolderCharacter());
    control->Reset();
    EXPECT_EQ(Item::GetPutOwner(), control->GetHolderCharacter()) << "the holder made by the next reset";

    m_scene->EndRun();
    EXPECT_EQ(Item::GetPutSceneContext(), nullptr);
    EXPECT_EQ(Item::GetPutOwner(), nullptr);
    m_scene->BeginRun();
    EXPECT_EQ(Item::GetPutSceneContext(), static_cast<const void*>(m_scene)) << "a second begin";
}

// Two areas 1000 apart along x: the run's player standing in the far one
// makes it current through the probe, which her world matrix and the height
// of her box place (half her height above her feet); once the run has ended
// the manager sees no player any more.
TEST_F(IngameRunSequenceTest, TheStageAreaProbeFollowsTheRunsPlayer)
{
    ASSERT_NE(MakeScene(), nullptr);
    Game::StageAreaDataResource areas("RES:/area/TEST.sad", System::get_game_allocator());
    areas.ParseText(R"(<Root version="1.0" scaling="1.0">
  <Area name="near" translation="0 0 0 0" rotation="0 0 0 0" scaling="200 400 200 0"/>
  <Area name="far" translation="1000 0 0 0" rotation="0 0 0 0" scaling="200 400 200 0"/>
</Root>)");
    ASSERT_EQ(areas.areas.size(), 2u);
    Game::StageAreaManager* manager = Game::StageAreaManager::GetInstance();
    manager->AddAreaData(&areas);
    manager->SetProbePosition(Math::Vector4{0.0f, -70.0f, 0.0f, 1.0f});
    manager->Update();
    ASSERT_EQ(manager->GetCurrentArea(), areas.areas[0]) << "the probe starts in the near area";

    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(0, 1, 0);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(Game::Player::CreatePlayerObject(0, character), nullptr);
    character->boundsMin = Math::Vector4{-20.0f, 0.0f, -20.0f, 0.0f};
    character->boundsMax = Math::Vector4{20.0f, 160.0f, 20.0f, 0.0f};
    Math::Matrix44 world = character->GetWorldMatrix();
    world.r[3] = Math::Vector4{1000.0f, 10.0f, 0.0f, 1.0f};
    character->SetWorldMatrix(world);

    manager->UpdateProbe();
    manager->Update();
    Math::Vector4 probe;
    manager->GetProbe()->GetPosition(&probe);
    EXPECT_FLOAT_EQ(probe.x, 1000.0f);
    EXPECT_FLOAT_EQ(probe.y, 90.0f) << "half her box's height above her feet";
    EXPECT_EQ(manager->GetCurrentArea(), areas.areas[1]) << "walking into the far area makes it current";

    manager->RemoveAreaData(&areas);
    m_scene->EndRun();  // its characters go with it
    Character::CharacterObject* later = Character::CharacterManager::CreateCharacter(0, 2, 0);
    ASSERT_NE(later, nullptr);
    ASSERT_NE(Game::Player::CreatePlayerObject(0, later), nullptr);
    later->SetWorldMatrix(world);
    manager->Initialize();
    manager->UpdateProbe();
    manager->GetProbe()->GetPosition(&probe);
    EXPECT_FLOAT_EQ(probe.x, 0.0f) << "no run, no surroundings";
    manager->Reset();
    Character::CharacterManager::ReleaseCharacter(later);
    Character::SetPlayerCharacter(nullptr);
    m_scene->BeginRun();
}

}  // namespace
