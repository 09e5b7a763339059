// The game's answers to the sound: the common fade, the camera, the
// character manager's records, walk and keys, the characters' own facts
// (ground, bones, special state), the player object, the pause
// level, the options' voice language, the weather's rain and the zone
// manager's zone, each as the owning system tells it, and nothing once the
// services are removed.
#include "app/hookup/game_sound_hookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "prg/system/loadset/load_set_kinds_fixture.h"
#include "system/pause_manager.h"
#include "character/character_manager.h"
#include "game/environment/weather_state.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "graphics/model/model_operation_table.h"
#include "character/option/option_manager.h"
#include "sound/game_sound_services.h"
#include "sound/se/se_bank_load_set.h"
#include "sound/se/se_resource_manager.h"
#include "support/arena_scope.h"
#include "support/layout/common_fade_scope.h"
#include "support/recording_allocator.h"
#include "system/loadset/zone_load_set.h"

namespace {

class GameSoundHookupTest : public ::testing::Test {
protected:
    void SetUp() override { Game::InstallGameSoundServices(); }
    void TearDown() override { Game::RemoveGameSoundServices(); }
};

TEST_F(GameSoundHookupTest, TheScreenIsCoveredWhileTheCommonFadeCoversIt)
{
    EXPECT_FALSE(Sound::IsScreenCovered()) << "no fade: nothing covers the screen";
    testsupport::ArenaScope arenas;
    testsupport::CommonFadeScope fade;
    EXPECT_FALSE(Sound::IsScreenCovered());
    // No frames covers at once.
    fade.Fade().StartFadeOutBlack(0, 12);
    EXPECT_TRUE(fade.Fade().IsCovered());
    EXPECT_TRUE(Sound::IsScreenCovered());
    fade.Fade().Reset();
    EXPECT_FALSE(Sound::IsScreenCovered());
}

TEST_F(GameSoundHookupTest, WithoutARunningCameraThereIsNoActiveViewAndNoCompanion)
{
    Sound::SoundViewFacts view;
    EXPECT_FALSE(Sound::QueryActiveView(&view));
    EXPECT_EQ(Sound::QueryBuddyCharacter(), nullptr);
}

class CharacterSoundHookupTest : public GameSoundHookupTest {
protected:
    void SetUp() override
    {
        GameSoundHookupTest::SetUp();
        Character::CharacterManager::Initialize();
    }
    void TearDown() override
    {
        Game::Player::ClearPlayerCharacter();
        Character::CharacterManager::Shutdown();
        GameSoundHookupTest::TearDown();
    }
    testsupport::ArenaScope arenas;
};

TEST_F(CharacterSoundHookupTest, TheSoundReadsTheCharacterManagersRecordsWalkAndKeys)
{
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(46, 3, 0);
    Character::CharacterObject* other = Character::CharacterManager::CreateCharacter(40, 4, 0);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(other, nullptr);
    ghost->flags = 0x10;
    ghost->hitPoints = 77;
    Math::Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
    ghost->SetWorldMatrix(world);

    Sound::CharacterSoundRecord record;
    ASSERT_TRUE(Sound::QueryCharacterRecord(ghost, &record));
    EXPECT_EQ(record.type, 46);
    EXPECT_EQ(record.flags, 0x10u);
    EXPECT_EQ(record.hitPoints, 77);
    EXPECT_EQ(record.world.r[3].x, 5.0f);
    EXPECT_EQ(record.world.r[3].z, 7.0f);
    uint64_t key = 0;
    std::memcpy(&key, &ghost->GetKey(), sizeof key);
    EXPECT_EQ(record.key, key);
    EXPECT_EQ(Sound::FindCharacter(key), ghost);

    std::vector<Sound::SoundCharacter*> seen;
    Sound::ForEachCharacter([&](Sound::SoundCharacter* c) {
        seen.push_back(c);
        return true;
    });
    EXPECT_EQ(seen.size(), 2u);
    int visits = 0;
    Sound::ForEachCharacter([&](Sound::SoundCharacter*) { return ++visits < 1; });
    EXPECT_EQ(visits, 1) << "false ends the walk";
    Character::CharacterManager::ReleaseCharacter(other);
    EXPECT_EQ(Sound::FindCharacter(key), ghost);
    Character::CharacterManager::ReleaseCharacter(ghost);
    EXPECT_EQ(Sound::FindCharacter(key), nullptr) << "a key whose character went";

    Game::RemoveGameSoundServices();
    Character::CharacterObject* again = Character::CharacterManager::CreateCharacter(46, 3, 0);
    EXPECT_FALSE(Sound::QueryCharacterRecord(again, &record));
    EXPECT_EQ(Sound::FindCharacter(key), nullptr) << "removed: the sound sees no characters";
}

TEST_F(CharacterSoundHookupTest, ThePlayerObjectAndItsCharacterReachTheSound)
{
    Sound::PlayerSoundFacts facts;
    EXPECT_FALSE(Sound::QueryPlayerObject(&facts)) << "no player object yet";
    EXPECT_EQ(Sound::QueryPlayerCharacter(), nullptr);
    Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(c, nullptr);
    const int32_t kind = Game::Player::GetPlayableIndex(1);
    Game::Player::PlayerObject* player = Game::Player::CreatePlayerObject(kind < 0 ? 0 : kind, c);
    ASSERT_NE(player, nullptr);
    player->RaiseFinder();
    ASSERT_TRUE(Sound::QueryPlayerObject(&facts));
    EXPECT_TRUE(facts.finderRaised);
    EXPECT_EQ(facts.characterKind, player->GetCharacterKind());
    EXPECT_EQ(Sound::QueryPlayerCharacter(), c);
    EXPECT_EQ(Sound::QueryCharacterFacts(c).kindWord, 1) << "the player character";
    player->LowerFinder();
}

// A model whose every joint id below 13 has the matrix that moves by the id
// along x.
bool JointById(qmgl::CModelObject*, int32_t id, Math::Matrix44* out)
{
    if (id >= 13)
        return false;
    *out = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {static_cast<float>(id), 0, 0, 1}}};
    return true;
}

TEST_F(CharacterSoundHookupTest, TheCharactersOwnFactsReachTheSound)
{
    Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(46, 3, 0);
    ASSERT_NE(c, nullptr);
    c->flags = 0x4000010;
    c->sneakMode = 3;
    Sound::CharacterSoundFacts facts = Sound::QueryCharacterFacts(c);
    EXPECT_EQ(facts.kindFlags, 0x4000010u);
    EXPECT_TRUE(facts.photoEventSubject);
    EXPECT_EQ(facts.actMode, 3);
    EXPECT_FALSE(facts.hasGround) << "not landed yet";
    EXPECT_EQ(facts.resourceSets[0], nullptr) << "no load set of its type";

    // Landed: the ground's attribute; a marked surface above the ground is
    // what the feet touch.
    struct Case {
        const char* name;
        uint8_t landed;
        uint8_t surfaceValid;
        uint64_t expected;
    };
    const Case cases[] = {
        {"on the ground", 1, 0, uint64_t{1} << 14},
        {"in water above the ground", 1, 1, 0x80},
        {"over water, not landed", 0, 1, 0x80},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->moveState.groundBelow.flag = k.landed;
        c->moveState.groundBelow.attribute = uint64_t{1} << 14;
        c->moveState.surfaceBelow.flag = k.surfaceValid;
        c->moveState.surfaceBelow.attribute = 0x80;
        facts = Sound::QueryCharacterFacts(c);
        EXPECT_TRUE(facts.hasGround);
        EXPECT_EQ(facts.groundFlags, k.expected);
        EXPECT_FALSE(facts.zoneGround) << "no zone manager";
    }

    // The special state: its timer, and its end through the sound.
    c->status4Value = 1.0f;
    EXPECT_EQ(Sound::QueryCharacterFacts(c).specialTimer, 1.0f);
    Sound::EndCharacterSpecialState(c);
    EXPECT_EQ(c->status4Value, 0.0f);

    // Bones come from the model's joints by id; without the joint the
    // sound keeps its own matrix.
    Math::Matrix44 bone{};
    EXPECT_FALSE(Sound::QueryCharacterBone(c, 12, &bone)) << "no model";
    Graphics::ModelOperationTable ops;
    ops.getJointMatrix = &JointById;
    int model = 0;
    c->model = &model;
    c->modelOps = &ops;
    ASSERT_TRUE(Sound::QueryCharacterBone(c, 12, &bone));
    EXPECT_EQ(bone.r[3].x, 12.0f);
    bone.r[3].x = -1.0f;
    EXPECT_FALSE(Sound::QueryCharacterBone(c, 13, &bone));
    EXPECT_EQ(bone.r[3].x, -1.0f);
    c->model = nullptr;
    c->modelOps = nullptr;
}

TEST_F(GameSoundHookupTest, PauseVoiceLanguageAndRainAreTheGamesOwn)
{
    Game::PauseManager* pause = Game::PauseManager::GetInstance();
    pause->ChangePauseCount(0, true);
    pause->Update();
    EXPECT_EQ(Sound::QueryPauseLevel(), pause->GetPauseLevel());
    EXPECT_EQ(Sound::QueryPauseLevel(), 2);
    pause->ChangePauseCount(0, false);
    pause->Update();
    EXPECT_EQ(Sound::QueryPauseLevel(), 0);

    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetVoiceLanguage(1);
    EXPECT_EQ(Sound::QueryVoiceLanguage(), 1);
    options->SetVoiceLanguage(0);
    EXPECT_EQ(Sound::QueryVoiceLanguage(), 0);

    EXPECT_FALSE(Sound::IsRainFalling()) << "no weather state";
    testsupport::RecordingAllocator allocator;
    Game::Environment::CreateWeatherState(&allocator);
    Game::Environment::GetWeatherState()->SetRainEnabled(true);
    Game::Environment::GetWeatherState()->SetRainCount(0, 0.0f);
    EXPECT_FALSE(Sound::IsRainFalling()) << "enabled without drops";
    Game::Environment::GetWeatherState()->SetRainCount(4, 0.0f);
    EXPECT_TRUE(Sound::IsRainFalling());

    options->SetVoiceLanguage(1);
    pause->ChangePauseCount(0, true);
    pause->Update();
    Game::RemoveGameSoundServices();
    EXPECT_EQ(Sound::QueryPauseLevel(), 0) << "removed: no pause, the first language, no rain";
    EXPECT_EQ(Sound::QueryVoiceLanguage(), 0);
    EXPECT_FALSE(Sound::IsRainFalling());
    pause->ChangePauseCount(0, false);
    pause->Update();
    options->SetVoiceLanguage(0xFFFF);
    Game::Environment::DestroyWeatherState();
}

// The zone's sound-effect bank follows the zone manager: zone (1, 1) has
// its load set 863 (bank file 3103), whose bank takes row 5 as bank 156.
constexpr uint32_t kHookupZone = 1;
constexpr uint32_t kHookupSubZone = 1;
constexpr int32_t kHookupZoneSet = 863;
constexpr int32_t kHookupZoneBank = 156;

LoadSet* MakeHookupZoneSet(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<ZoneLoadSet>(kHookupZoneSet, static_cast<int32_t>(instance), loadsetkinds::kNone,
                                                      loadsetkinds::kNone, loadsetkinds::kNone, 3103,
                                                      loadsetkinds::kNone);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

class ZoneSoundHookupTest : public loadsetkinds::LoadSetKindsTest {
protected:
    void SetUp() override
    {
        LoadSetKindsTest::SetUp();
        factories[kHookupZoneSet] = &MakeHookupZoneSet;
        zones = Game::ZoneManager::GetInstance();
        zones->Reset();
        banks = Sound::SeResourceManager::GetInstance();
        Game::InstallGameSoundServices();
    }
    void TearDown() override
    {
        Game::RemoveGameSoundServices();
        zones->Release();
        banks->UnregisterAt(Sound::kZoneBankRow, 0);
        LoadSetKindsTest::TearDown();
    }
    bool ZoneBankRegistered()
    {
        int32_t row = -1, slot = -1;
        return banks->FindBank(kHookupZoneBank, &row, &slot) && row == Sound::kZoneBankRow && slot == 0;
    }

    Game::ZoneManager* zones = nullptr;
    Sound::SeResourceManager* banks = nullptr;
};

TEST_F(ZoneSoundHookupTest, AZoneChangeRegistersTheZonesBankOnceItIsInPlace)
{
    LoadSet* set = manager->Load(kHookupZoneSet, &setAllocator, 0);
    ASSERT_NE(set, nullptr);
    for (int frame = 0; frame < 200 && !set->IsReady(); ++frame)
        Frame();
    ASSERT_TRUE(set->IsReady());
    banks->Update();
    EXPECT_FALSE(ZoneBankRegistered()) << "no zone in place yet";
    EXPECT_TRUE(banks->IsZoneBankCurrent());

    zones->RequestZoneChange(kHookupZone, kHookupSubZone);
    ASSERT_TRUE(zones->IsBusy());
    EXPECT_FALSE(banks->IsZoneBankCurrent()) << "a zone change is under way";
    zones->Update();
    ASSERT_FALSE(zones->IsBusy());
    ASSERT_EQ(zones->GetCurrentZone(), static_cast<int32_t>(kHookupZone));
    EXPECT_FALSE(banks->IsZoneBankCurrent()) << "the bank of the old zone";
    banks->Update();
    EXPECT_TRUE(ZoneBankRegistered());
    EXPECT_EQ(banks->FindBank(Sound::kZoneBankRow, 0), Sound::FindSeBankInChain(*set));
    EXPECT_TRUE(banks->IsZoneBankCurrent());

    // Without the services no zone is known, and the bank goes.
    Game::RemoveGameSoundServices();
    banks->Update();
    EXPECT_FALSE(ZoneBankRegistered());
}

}  // namespace
