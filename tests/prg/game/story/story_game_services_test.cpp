// The game's own set-up services over the banks: the player bank, placing
// the player (fresh or from the save, with the companion), and the save
// regions they write and restore.
#include <gtest/gtest.h>

#include <cmath>

#include "character/script/animation_script_resource.h"
#include "character/script/camera_script_operations.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "game/buddy/buddy_state.h"
#include "game/player/player_spawn.h"
#include "item/equipment/costume_data.h"
#include "game/player/player_object.h"
#include "game/story/story_game_services.h"
#include "item/put/spawned_objects.h"
#include "qmgl/core/resource.h"
#include "support/loadset/bank_rig.h"
#include "support/item/put_scene_scope.h"
#include "support/save/save_image_builder.h"
#include "system/bank/bank_kinds.h"
#include "system/loadset/load_set_id_helper.h"

namespace {

using testsupport::SaveImageBuilder;

class StoryGameServicesTest : public testsupport::BankRig {
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        // Player kind 1 plays character type 4, held by set 14.
        m_tables.character[kPlayerSet].characterId = 4;
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Game::PlayerBankManager::GetInstance()->Initialize();
    }
    static constexpr int32_t kPlayerSet = 14;
    // The companion: a rig character (type 8, set 11).
    static constexpr int32_t kCompanionType = 8;
    static constexpr int32_t kCompanionSet = 11;

    void Ready(std::initializer_list<int32_t> sets)
    {
        for (int32_t set : sets) {
            ASSERT_NE(Load(set), nullptr);
            testsupport::g_readyIndices.insert(set);
        }
        m_manager->Update();
    }
    static Game::Story::PlayerPlacement Fresh(qmgl::CSafeResource* resource)
    {
        Game::Story::PlayerPlacement placement;
        placement.playerKind = 1;
        placement.position = Math::Vector4{10.0f, 20.0f, 30.0f, 0.0f};
        placement.yaw = 0.5f;
        placement.stageId = 0x1234;
        placement.sceneResource = resource;
        return placement;
    }
    static Game::Story::PlayerPlacement Resumed(const SaveImageBuilder& image)
    {
        Game::Story::PlayerPlacement placement;
        placement.playerKind = 1;
        placement.resumed = true;
        placement.gameData = image.GameData();
        placement.gameDataSize = image.Size();
        return placement;
    }
    // The begin's rows: (cos a, 0, -sin a), (0, 1, 0), (sin a, 0, cos a), (x, y, z, 1).
    static void ExpectAtTheBegin(const Character::CharacterObject* character)
    {
        const Math::Matrix44& world = character->GetWorldMatrix();
        EXPECT_NEAR(world.r[0].x, std::cos(0.5f), 1e-6f);
        EXPECT_NEAR(world.r[0].z, -std::sin(0.5f), 1e-6f);
        EXPECT_NEAR(world.r[2].x, std::sin(0.5f), 1e-6f);
        EXPECT_NEAR(world.r[2].z, std::cos(0.5f), 1e-6f);
        EXPECT_EQ(world.r[3].x, 10.0f);
        EXPECT_EQ(world.r[3].y, 20.0f);
        EXPECT_EQ(world.r[3].z, 30.0f);
        EXPECT_EQ(world.r[3].w, 1.0f);
    }

    // Stands for the scene's resource; counted, never destroyed.
    class SceneResource final : public qmgl::CSafeResource {
    public:
        SceneResource() { SetReferenceCount(1); }
        void Destroy() override {}
    };

    Game::Story::GameStorySetupServices m_services;
};

TEST_F(StoryGameServicesTest, ThePlayerBankLoadsThePlayersSetOnce)
{
    Game::PlayerBankManager& bank = *Game::PlayerBankManager::GetInstance();
    EXPECT_FALSE(m_services.IsPlayerBankReady(1));
    m_services.LoadPlayerBank(1, 12);
    EXPECT_TRUE(bank.IsLoadsetRequested(kPlayerSet, 0));
    testsupport::g_readyIndices.insert(kPlayerSet);
    ASSERT_TRUE(StepUntil(bank, [&] { return m_services.IsPlayerBankReady(1); }));
    // Held already: nothing more is queued.
    m_services.LoadPlayerBank(1, 12);
    EXPECT_FALSE(bank.HasQueuedCommands());
}

// Mended: only the worn accessories' sets came with her own, so the flash
// light and the Finder camera her spawn equips found no set to take their
// models from.
TEST_F(StoryGameServicesTest, ThePlayerBankLoadsTheSetsOfWhatSheCarriesWithHerOwn)
{
    // Type 4's fixed parts: the flash light (3) and her camera (35).
    constexpr int32_t kLightSet = 21;
    constexpr int32_t kCameraSet = 22;
    m_tables.item[kLightSet].itemId = 3;
    m_tables.item[kCameraSet].itemId = 35;
    System::LoadSetIdHelper::GetInstance()->BuildMaps();
    Game::PlayerBankManager& bank = *Game::PlayerBankManager::GetInstance();
    m_services.LoadPlayerBank(1, 12);
    for (const int32_t set : {kLightSet, kCameraSet, kPlayerSet})
        EXPECT_TRUE(bank.IsLoadsetRequested(set, 0)) << set;
    testsupport::g_readyIndices.insert({kLightSet, kCameraSet, kPlayerSet});
    ASSERT_TRUE(StepUntil(bank, [&] { return m_services.IsPlayerBankReady(1); }));
    EXPECT_TRUE(bank.IsLoadsetLoaded(kCameraSet, 0));
}

TEST_F(StoryGameServicesTest, ThePlayerRegionsAreWrittenAndTheirBankRestoresFinish)
{
    Game::BgBankManager::GetInstance()->Initialize();
    Game::StageBankManager::GetInstance()->Initialize();
    Game::CharacterBankManager::GetInstance()->Initialize();
    SaveImageBuilder image;
    m_services.WritePlayerRegions(image.GameData(), image.Size());
    EXPECT_TRUE(image.OnlyRegionsChanged({"player state", "companion state", "costume", "bank background",
                                          "bank stage", "bank character", "stage objects"}));
    EXPECT_EQ(image.GameData()[Game::Buddy::kBuddyStateOffset + 4], 0) << "no companion: an invalid record";

    uint32_t commands[3] = {};
    m_services.StartBankRestores(image.GameData(), image.Size(), commands);
    for (int32_t bank = 0; bank < 3; ++bank)
        EXPECT_TRUE(m_services.IsBankCommandDone(bank, commands[bank])) << bank;
    // The block too small for the game data gives nothing to restore.
    uint32_t none[3] = {7, 7, 7};
    m_services.StartBankRestores(image.GameData(), 100, none);
    EXPECT_EQ(none[0], 7u);
    size_t size = 1;
    EXPECT_EQ(m_services.FindStoryData(900, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(StoryGameServicesTest, AFreshPlayerStandsAtItsBeginWithItsStageAndHoldsTheScenesResource)
{
    testsupport::PutSceneScope scene;
    SceneResource resource;
    m_services.PlacePlayer(Fresh(&resource));
    EXPECT_EQ(Game::Player::GetPlayerObject(), nullptr) << "its set is not loaded";
    EXPECT_EQ(resource.GetReferenceCount(), 1);

    Ready({kPlayerSet});
    m_services.PlacePlayer(Fresh(&resource));
    Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    ASSERT_NE(player, nullptr);
    Character::CharacterObject* character = player->GetCharacter();
    EXPECT_EQ(player->GetCharacterKind(), 1);
    EXPECT_EQ(character->GetType(), 4);
    ExpectAtTheBegin(character);
    EXPECT_EQ(character->flags & 0x10u, 0u);
    EXPECT_EQ(player->GetStageId(), 0x1234);
    EXPECT_EQ(player->GetAttachedResource(), &resource);
    EXPECT_EQ(resource.GetReferenceCount(), 2) << "held by the player object";
    EXPECT_EQ(player->GetScriptState().homePosition.z, 30.0f) << "placed there: its home";
    EXPECT_EQ(player->GetScriptState().homePosition.w, 1.0f);

    // A second begin replaces the player; there is never a second one.
    const int64_t characters = Character::CharacterManager::GetCount();
    m_services.PlacePlayer(Fresh(&resource));
    EXPECT_EQ(Character::CharacterManager::GetCount(), characters);
    EXPECT_EQ(resource.GetReferenceCount(), 2);

    m_services.ReleasePlayer();
    EXPECT_EQ(Game::Player::GetPlayerObject(), nullptr);
    EXPECT_EQ(Character::CharacterManager::GetCount(), characters - 1);
    EXPECT_EQ(resource.GetReferenceCount(), 1) << "let go with the player object";
}

// Camera scripts on the player's frame turn it by her home: the direction
// of the place she was put at, at her own position.
TEST_F(StoryGameServicesTest, ThePlayersFrameOfCameraScriptsTurnsByWhereSheWasPlaced)
{
    testsupport::PutSceneScope scene;
    Ready({kPlayerSet});
    Game::Camera::CameraManager::Reset();
    m_services.PlacePlayer(Fresh(nullptr));
    Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    ASSERT_NE(player, nullptr);
    Character::CharacterObject* character = player->GetCharacter();
    Animation::ScriptResource::ScriptCameraFixedOperate fixed("", 10.0f);
    fixed.fixType = 0;
    fixed.baseCharacter = 2;
    fixed.Apply(character, 9.5f, 0.5f);
    const Game::Camera::CameraRequest request = Game::Camera::CameraManager::GetPendingRequest();
    Game::Camera::CameraManager::Reset();
    ASSERT_EQ(request.mode, Game::Camera::kCameraModeFixed);
    const float length = std::sqrt(10.0f * 10.0f + 20.0f * 20.0f + 30.0f * 30.0f);
    EXPECT_NEAR(request.matrix.r[2].x, 10.0f / length, 1e-5f) << "forward along the begin position";
    EXPECT_NEAR(request.matrix.r[2].y, 20.0f / length, 1e-5f);
    EXPECT_NEAR(request.matrix.r[2].z, 30.0f / length, 1e-5f);
    for (int row = 0; row < 3; ++row) {
        const Math::Vector4& r = request.matrix.r[row];
        EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z, 1.0f, 1e-5f) << "row " << row << " is a unit axis";
    }
    EXPECT_EQ(request.matrix.r[3].x, character->GetWorldMatrix().r[3].x);
    EXPECT_EQ(request.matrix.r[3].z, character->GetWorldMatrix().r[3].z);
    m_services.ReleasePlayer();
}

TEST_F(StoryGameServicesTest, AResumedPlayerAndCompanionComeBackFromTheirSavedRecords)
{
    Game::BgBankManager::GetInstance()->Initialize();
    Game::StageBankManager::GetInstance()->Initialize();
    Game::CharacterBankManager::GetInstance()->Initialize();
    testsupport::PutSceneScope scene;
    Ready({kPlayerSet, kCompanionSet});
    m_services.PlacePlayer(Fresh(nullptr));
    Character::CharacterObject* companion = Game::Player::SpawnCompanion(kCompanionType);
    ASSERT_NE(companion, nullptr);
    companion->maxHitPoints = 300;
    companion->hitPoints = 120;
    SaveImageBuilder image;
    m_services.WritePlayerRegions(image.GameData(), image.Size());
    m_services.ReleasePlayer();
    EXPECT_EQ(Game::Player::GetPlayerObject(), nullptr);
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), nullptr) << "the companion goes with the player";

    m_services.PlacePlayer(Resumed(image));
    Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    ASSERT_NE(player, nullptr);
    ExpectAtTheBegin(player->GetCharacter());
    EXPECT_EQ(player->GetStageId(), 0x1234);
    // Made at the origin facing +Z, the player has stepped once since its
    // saved state turned it.
    EXPECT_NEAR(player->GetViewDirection().x, std::sin(0.5f), 1e-6f);
    companion = Game::Buddy::GetBuddyCharacter();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->GetType(), kCompanionType);
    EXPECT_EQ(companion->hitPoints, 120);
    EXPECT_EQ(companion->GetWorldMatrix().r[3].z, 30.0f);

    // An invalid companion record brings the player alone.
    image.GameData()[Game::Buddy::kBuddyStateOffset + 4] = 0;
    m_services.PlacePlayer(Resumed(image));
    EXPECT_NE(Game::Player::GetPlayerObject(), nullptr);
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), nullptr);
}

TEST_F(StoryGameServicesTest, PlayerKind3TellsTheCostumeDataWhetherItBeginsAtStartPoint32)
{
    struct Case {
        int32_t kind;
        int32_t startPoint;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {3, 32, false, true},
        {3, 12, true, false},
        {1, 32, false, false},  // other kinds leave it
        {1, 12, true, true},
    };
    for (const Case& c : cases) {
        CostumeData::GetInstance()->ChooseVariantForKind3(c.before);
        m_services.LoadPlayerBank(c.kind, c.startPoint);
        EXPECT_EQ(CostumeData::GetInstance()->IsKind3VariantChosen(), c.after) << c.kind << " at " << c.startPoint;
    }
}

}  // namespace
