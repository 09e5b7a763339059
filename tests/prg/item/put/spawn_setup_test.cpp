// Spawned characters and their load sets: the costume's set in place of the
// type's, the motions and animations of the set's chain, the behaviour once
// the character stands, and what the player and the companion take from the
// type-73 set, their own set and the stage collision world.
#include "item/put/spawn_setup.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/player/player_spawn.h"
#include "prg/rtm/object/rtm_object_rig.h"
#include "character/act/model_motion_lookup.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/script/animation_script_resource.h"
#include "game/buddy/buddy_character.h"
#include "item/equipment/costume_data.h"
#include "game/player/player_object.h"
#include "item/put/put_item.h"
#include "item/put/spawned_objects.h"
#include "support/loadset/bank_rig.h"
#include "support/collision/collision_world_scope.h"
#include "support/file/file_image.h"
#include "support/item/put_scene_scope.h"
#include "support/loadset/test_load_set.h"
#include "support/game/touch_object_motions_fixture.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/motion_package_resource.h"
#include "qmgl/model/animation/camera_track.h"

namespace {

using Item::PutItem;
using Math::Vector4;

// The placed type's set (a child) and its parent.
constexpr int32_t kSpawnPlacedType = 40;
constexpr int32_t kSpawnChildSet = 40;
constexpr int32_t kSpawnParentSet = 41;
// The type-73 set and the player's set (player kind 0: type 1).
constexpr int32_t kSpawnSecondModelSet = 42;
constexpr int32_t kSpawnPlayerSet = 43;
// Player kind 1 (type 4): costume 1 swaps base set 502 for 503.
constexpr int32_t kSpawnCostumeType = 4;
constexpr int32_t kSpawnCostumeCharacter = 1;
constexpr int32_t kSpawnBaseSet = 502;
constexpr int32_t kSpawnCostumeSet = 503;

using SpawnSlots = std::vector<std::pair<int32_t, qmgl::CSafeResource*>>;

// Becomes ready once its index is listed, publishing the test's slots.
class SpawnSetupSet final : public LoadSet {
public:
    SpawnSetupSet(int32_t index, int32_t instance) : LoadSet(index, instance) {}
    void Update() override
    {
        if (IsReady() || s_ready.count(GetIndex()) == 0)
            return;
        for (const auto& [slot, resource] : s_slots[GetIndex()])
            Publish(slot, resource);
        SetReady();
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}

    static inline std::set<int32_t> s_ready;
    static inline std::map<int32_t, SpawnSlots> s_slots;
};

template <int32_t Index>
LoadSet* MakeSpawnSetupSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<SpawnSetupSet>(Index, static_cast<int32_t>(instance));
}

// What the behaviour dispatcher was asked for: the type and the height the
// character stood at.
std::vector<std::pair<int32_t, float>> g_spawnBehaviours;

bool RecordSpawnBehaviour(int32_t type, Character::CharacterObject* character)
{
    g_spawnBehaviours.emplace_back(type, character->GetWorldMatrix().r[3].y);
    // A behaviour that starts a motion of its own.
    character->animation.PlayMotion(5, 0, 0.0f, 1.0f, -1.0f);
    return true;
}

class SpawnSetupTest : public testsupport::LoadSetFixture {
protected:
    void SetUp() override
    {
        testsupport::LoadSetFixture::SetUp();
        SpawnSetupSet::s_ready.clear();
        SpawnSetupSet::s_slots.clear();
        g_spawnBehaviours.clear();
        m_tables.character[kSpawnChildSet] = {kSpawnChildSet, kSpawnPlacedType, kSpawnParentSet, 1};
        m_tables.character[kSpawnSecondModelSet].characterId = Game::Player::kSecondModelCharacterType;
        m_tables.character[kSpawnPlayerSet].characterId = 1;
        m_tables.character[kSpawnBaseSet].characterId = kSpawnCostumeType;
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables.view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        m_factories[kSpawnChildSet] = &MakeSpawnSetupSet<kSpawnChildSet>;
        m_factories[kSpawnParentSet] = &MakeSpawnSetupSet<kSpawnParentSet>;
        m_factories[kSpawnSecondModelSet] = &MakeSpawnSetupSet<kSpawnSecondModelSet>;
        m_factories[kSpawnPlayerSet] = &MakeSpawnSetupSet<kSpawnPlayerSet>;
        m_factories[kSpawnBaseSet] = &MakeSpawnSetupSet<kSpawnBaseSet>;
        m_factories[kSpawnCostumeSet] = &MakeSpawnSetupSet<kSpawnCostumeSet>;
        m_manager->SetFactoryTable(m_factories);
        for (const int32_t set : {kSpawnChildSet, kSpawnParentSet, kSpawnSecondModelSet, kSpawnPlayerSet, kSpawnBaseSet, kSpawnCostumeSet})
            ASSERT_NE(Load(set), nullptr);
        testsupport::GiveImage(&m_cloth, System::get_game_allocator(), {1, 2, 3, 4, 5});
        m_cloth.TrySetup();
        Character::CharacterManager::Initialize();
        m_scene = std::make_unique<testsupport::PutSceneScope>();
        ASSERT_NE(m_scene->owner, nullptr);
        m_previousDispatcher = Character::GetCreateBehaviorDispatcher();
    }
    void TearDown() override
    {
        Character::SetCreateBehaviorDispatcher(m_previousDispatcher);
        m_scene.reset();
        Character::CharacterManager::Shutdown();
        ReleaseCostumeData();
        testsupport::LoadSetFixture::TearDown();
    }
    void Ready(std::initializer_list<int32_t> sets)
    {
        for (int32_t set : sets)
            SpawnSetupSet::s_ready.insert(set);
        m_manager->Update();
    }
    Character::CharacterObject* PutCharacter(int32_t type, uint16_t id)
    {
        return PutItem::PutAtPosition(1, type, id, Vector4{0.0f, 12.0f, 0.0f, 1.0f}, 0.0f, 0).character;
    }

    testsupport::RigTables m_tables;
    std::unique_ptr<testsupport::PutSceneScope> m_scene;
    Character::CreateBehaviorFunction m_previousDispatcher = nullptr;
    System::FileDataResource<System::DataPack*> m_cloth{"RES:/character/t/t.cltpk", System::get_game_allocator()};
};

TEST_F(SpawnSetupTest, AWornCostumesSetStandsInForTheTypesOwn)
{
    InitializeCostumeData();
    Ready({kSpawnBaseSet});
    EXPECT_EQ(Item::FindSpawnLoadSet(kSpawnCostumeType), kSpawnBaseSet) << "costume 0 keeps the base set";
    EXPECT_NE(PutCharacter(kSpawnCostumeType, 5), nullptr);

    CostumeData::GetInstance()->SetCharacterCostume(kSpawnCostumeCharacter, 1);
    EXPECT_EQ(Item::FindSpawnLoadSet(kSpawnCostumeType), kSpawnCostumeSet);
    EXPECT_EQ(PutCharacter(kSpawnCostumeType, 6), nullptr) << "the costume's set is still loading";
    EXPECT_FALSE(Game::Player::SpawnPlayer(kSpawnCostumeCharacter, Vector4{}, 0.0f));
    Ready({kSpawnCostumeSet});
    EXPECT_NE(PutCharacter(kSpawnCostumeType, 6), nullptr);
    EXPECT_TRUE(Game::Player::SpawnPlayer(kSpawnCostumeCharacter, Vector4{}, 0.0f));
}

TEST_F(SpawnSetupTest, APutCharacterTakesItsMotionsAndAnimationsFromTheSetAndItsParent)
{
    testsupport::TouchObjectMotions motions({{"idle", 1.0f}});
    auto* package = const_cast<System::MotionPackageResource*>(&motions.Package());
    testsupport::TouchObjectMotions cameras({{"cam_near", 2.0f}, {"cam_far", 3.0f}});
    auto* cameraPackage = const_cast<System::MotionPackageResource*>(&cameras.Package());
    Animation::AnimationPackResource pack{"RES:/character/t/t.anmpk", System::get_game_allocator()};
    Animation::ScriptResource script{"RES:/character/t/t.anmscr", System::get_game_allocator()};
    SpawnSetupSet::s_slots[kSpawnParentSet] = {{System::kSlotMotionPackage, package},
                                               {System::kSlotAnimationScript, &script},
                                               {System::kSlotCameraMotionPackage, cameraPackage}};
    SpawnSetupSet::s_slots[kSpawnChildSet] = {{System::kSlotAnimationPackData, &pack}, {System::kSlotClothPack, &m_cloth}};
    Ready({kSpawnChildSet, kSpawnParentSet});

    Character::CharacterObject* placed = PutCharacter(kSpawnPlacedType, 3);
    ASSERT_NE(placed, nullptr);
    const Animation::MotionObject* objects[] = {&placed->motion, &placed->blend0, &placed->blend1, &placed->blend2,
                                                &placed->blend3, &placed->blend4, &placed->shapeMotion};
    for (const Animation::MotionObject* object : objects)
        EXPECT_EQ(object->GetPackage(), package) << "the parent's package";
    EXPECT_NE(placed->motion.GetPendingMotion(), nullptr) << "motion 0 starts";
    EXPECT_EQ(placed->motion.GetPendingMotion(), package->GetAnimation(0));
    const Animation::AnimationObject* animations[] = {&placed->animation, &placed->animation1, &placed->animation2,
                                                      &placed->animation3};
    for (const Animation::AnimationObject* animation : animations)
        EXPECT_EQ(animation->GetPack(), &pack);
    EXPECT_EQ(placed->animation.GetScriptResource(), &script) << "only the first takes the script";
    EXPECT_EQ(placed->animation1.GetScriptResource(), nullptr);
    EXPECT_EQ(placed->animation3.GetScriptResource(), nullptr);
    EXPECT_EQ(placed->subModelData1, &m_cloth) << "the first sub-model resource";
    EXPECT_EQ(placed->subModelData2, nullptr);
    // The second motion package is the character's model motion table:
    // its camera motions are found by name.
    const qmgl::ICameraAnimation* far = Act::FindCharacterCameraMotion(placed, "cam_far", 7);
    ASSERT_NE(far, nullptr);
    EXPECT_NEAR(far->GetLength(), 3.0f, 1e-3f);
    ASSERT_NE(Act::FindCharacterCameraMotion(placed, "cam_near", 8), nullptr);
    EXPECT_NEAR(Act::FindCharacterCameraMotion(placed, "cam_near", 8)->GetLength(), 2.0f, 1e-3f);
    EXPECT_EQ(Act::FindCharacterCameraMotion(placed, "cam_side", 8), nullptr);
    EXPECT_EQ(placed->motionTable, cameraPackage->GetCameraMotionTable()) << "built once, kept by the package";
    // It goes before the resources it points at.
    Item::ReleaseSpawnedObject(Item::PutObject{placed, nullptr});
}

// Without a model a character's update steps nothing (no motion plays, no
// act ends): a put character and the player take the main model and its
// attachments from the first model package of their set's chain.
TEST_F(SpawnSetupTest, PutCharactersAndThePlayerTakeTheirModelsFromTheSetsChain)
{
    rtmtest::RtmModelPackage models({"BODY", "HAIR"});
    rtmtest::RtmModelPackage playerModels({"PLAYER"});
    SpawnSetupSet::s_slots[kSpawnParentSet] = {{System::kSlotModelPackage, &models.resource}};
    SpawnSetupSet::s_slots[kSpawnPlayerSet] = {{System::kSlotModelPackage, &playerModels.resource}};
    Ready({kSpawnChildSet, kSpawnParentSet, kSpawnPlayerSet});

    Character::CharacterObject* placed = PutCharacter(kSpawnPlacedType, 3);
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed->model, nullptr) << "the parent's package";
    const auto* data = static_cast<const Character::CharacterModelData*>(placed->modelData);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->entryCount, 2);
    EXPECT_EQ(data->entries[0].resource, models.resource.GetEntry(0)->model);
    EXPECT_EQ(data->entries[1].resource, models.resource.GetEntry(1)->model);
    ASSERT_EQ(placed->attachedModels.size(), 1u) << "the second entry hangs on the first";
    EXPECT_NE(placed->attachedModels[0].model, nullptr);

    ASSERT_TRUE(Game::Player::SpawnPlayer(0, Vector4{}, 0.0f));
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->model, nullptr);
    ASSERT_NE(player->modelData, nullptr);
    EXPECT_EQ(static_cast<const Character::CharacterModelData*>(player->modelData)->entries[0].resource,
              playerModels.resource.GetEntry(0)->model);
    EXPECT_TRUE(player->attachedModels.empty());

    // They go before the packages their models come from.
    Game::Player::ReleasePlayer();
    Item::ReleaseSpawnedObject(Item::PutObject{placed, nullptr});
}

TEST_F(SpawnSetupTest, PutCharactersAndThePlayerGetTheirBehaviourWhereTheyStandAndThePlayerThenMotion0)
{
    Character::SetCreateBehaviorDispatcher(&RecordSpawnBehaviour);
    Ready({kSpawnChildSet, kSpawnParentSet, kSpawnPlayerSet});
    ASSERT_NE(PutCharacter(kSpawnPlacedType, 3), nullptr);
    ASSERT_TRUE(Game::Player::SpawnPlayer(0, Vector4{0.0f, 30.0f, 0.0f, 1.0f}, 0.0f));
    ASSERT_NE(PutItem::PutAtPosition(4, 31, 1, Vector4{}, 0.0f, 0).item, nullptr);
    const std::vector<std::pair<int32_t, float>> expected = {{kSpawnPlacedType, 12.0f}, {1, 30.0f}};
    EXPECT_EQ(g_spawnBehaviours, expected) << "once placed, and none for items";
    EXPECT_EQ(Game::Player::GetPlayerCharacter()->animation.GetPendingMotionId(), 0) << "the player restarts motion 0";
}

TEST_F(SpawnSetupTest, ThePlayerAndTheCompanionCarryTheType73ModelAndSheHerClothFileAndBody)
{
    rtmtest::RtmModelPackage second({"M73"});
    SpawnSetupSet::s_slots[kSpawnSecondModelSet] = {{System::kSlotModelPackage, &second.resource}};
    SpawnSetupSet::s_slots[kSpawnChildSet] = {{System::kSlotClothPack, &m_cloth}};
    Ready({kSpawnChildSet, kSpawnParentSet, kSpawnPlayerSet});
    ASSERT_TRUE(Game::Player::SpawnPlayer(0, Vector4{}, 0.0f));
    EXPECT_EQ(Game::Player::GetPlayerObject()->GetAttachedModel(), nullptr) << "the type-73 set is loading";
    Character::CharacterObject* companion = Game::Player::SpawnCompanion(kSpawnPlacedType);
    ASSERT_NE(companion, nullptr);
    Game::Buddy::BuddyWork* work = Game::Buddy::GetBuddyWork();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->GetAuxiliaryModel().object, nullptr);
    EXPECT_EQ(work->clothParameters, m_cloth.GetData()) << "her set's cloth parameter file";
    EXPECT_EQ(work->clothParameterSize, 5u);
    EXPECT_EQ(work->GetCollisionBody(), nullptr) << "no stage world";
    Game::Player::ReleaseCompanion();
    Game::Player::ReleasePlayer();

    testsupport::CollisionWorldScope stage;
    ASSERT_NE(stage.world, nullptr);
    Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(stage.world);
    Ready({kSpawnSecondModelSet});
    ASSERT_TRUE(Game::Player::SpawnPlayer(0, Vector4{}, 0.0f));
    EXPECT_NE(Game::Player::GetPlayerObject()->GetAttachedModel(), nullptr);
    ASSERT_NE(Game::Player::SpawnCompanion(kSpawnPlacedType), nullptr);
    work = Game::Buddy::GetBuddyWork();
    ASSERT_NE(work, nullptr);
    EXPECT_NE(work->GetAuxiliaryModel().object, nullptr);
    EXPECT_NE(work->GetCollisionBody(), nullptr) << "her body in the stage world";

    Game::Player::ReleaseCompanion();
    Game::Player::ReleasePlayer();
    Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(nullptr);
    System::SingletonPtr<Game::GameStage::GameStageManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

}  // namespace
