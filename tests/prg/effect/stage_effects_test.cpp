#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/hookup/effect_game_hookup.h"
#include "character/character_manager.h"
#include "effect/control/default_control_object.h"
#include "effect/data/effect_data_resource.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/data/stage_effect_data.h"
#include "effect_test_fixture.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_handles.h"
#include "support/arena_scope.h"
#include "support/effect/effect_stage_data_writer.h"
#include "support/name_table_writer.h"
#include "support/package_writer.h"

namespace {

using Effect::Manager;
using effecttest::NamePackage;
using testsupport::StageEffectRecordSpec;

// What a creation got: its kind, effect index, package and attach record.
struct Made {
    int32_t kind;
    int32_t index;
    const Effect::EffectDataResource* data;
    Effect::DistReductionParam distance;
    Effect::StageAttachParam attach;
};
std::vector<Made>& MadeLog()
{
    static std::vector<Made> log;
    return log;
}

class RecordingObject final : public Effect::ControlObject {
public:
    using ControlObject::ControlObject;
    bool IsFinished() override { return false; }
    bool Initialize(Effect::EffectDataResource* data, const void* attach) override
    {
        Made made{kind, effectIndex, data, {}, {}};
        if (kind == Effect::kDefaultDistReduction && attach != nullptr)
            made.distance = *static_cast<const Effect::DistReductionParam*>(attach);
        if (kind == Effect::kStageAttachControlObject && attach != nullptr)
            made.attach = *static_cast<const Effect::StageAttachParam*>(attach);
        MadeLog().push_back(made);
        return true;
    }
};

Effect::ControlObject* CreateRecording(int32_t index, int32_t handle, const void*, int32_t kind)
{
    return Effect::MakeControlObject<RecordingObject>(kind, index, handle);
}

// Stage objects exist for keys whose first word is below 100.
bool FindTestObject(const uint32_t* key, int32_t, Math::Matrix44* out)
{
    if (key[0] >= 100)
        return false;
    *out = Math::Matrix44{};
    out->r[3] = Math::Vector4{static_cast<float>(key[0]), 0.0f, 0.0f, 1.0f};
    return true;
}

// The stage object of BOCHI_00's effect anchor, found by its record's key
// words (all of them: 3 here).
bool FindEffectAnchor(const uint32_t* key, int32_t, Math::Matrix44* out)
{
    const uint32_t* anchor = Stage::kBochi00Effect->key;
    const uint32_t words = Stage::StageObjectKeyWordCount(anchor);
    if (key == nullptr || Stage::StageObjectKeyWordCount(key) != words ||
        std::memcmp(key, anchor, words * sizeof(uint32_t)) != 0)
        return false;
    *out = Math::Matrix44{};
    return true;
}

class StageEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MadeLog().clear();
        for (int32_t kind = 0; kind < Manager::kCreatorCount; ++kind)
            m_manager.SetCreator(kind, &CreateRecording);
        Manager::SetStageObjectFinder(&FindTestObject);
        Manager::ClearStageObjectKeys();
        // The table keeps the keys' addresses: they live with the fixture.
        for (uint32_t i = 0; i < 5; ++i) {
            m_keys[i][0] = i * 10;
            m_keys[i][1] = 7;
            Manager::RegisterStageObjectKey(static_cast<int32_t>(i), m_keys[i]);
        }
        Manager::RegisterStageObjectKey(9, m_missing);
        NamePackage(m_stage, {"420_light", "420_fog"});
        NamePackage(m_common, {"000_other"});
        m_manager.RegisterEffectData(76, &m_stage, 0);
        m_manager.RegisterEffectData(0, &m_common, 0);
        m_manager.RegisterEffectData(91, &m_common, 0);
    }
    void TearDown() override
    {
        m_manager.Clear();
        Manager::SetStageObjectFinder(nullptr);
        Manager::ClearStageObjectKeys();
    }
    void Use(const std::vector<StageEffectRecordSpec>& records, int64_t count = -1)
    {
        m_image = testsupport::BuildStageEffectData(records, count);
        m_manager.SetStageEffectImage(m_image.data(), m_image.size());
    }

    uint32_t m_keys[5][2] = {};
    const uint32_t m_missing[2] = {500, 0};
    Manager m_manager;
    Effect::EffectDataResource m_stage{"RES:/stage/s76.gepk", nullptr};
    Effect::EffectDataResource m_common{"RES:/effect/common.gepk", nullptr};
    std::vector<uint8_t> m_image;
};

TEST_F(StageEffectsTest, AStageStartsTheRecordsOfItsNumberPlusTwo)
{
    StageEffectRecordSpec light{74, 1, 3, 0, -1.0f, -1.0f, 1, 5, "420_light"};
    StageEffectRecordSpec fog{74, 2, 0, 1, -1.0f, 2500.0f, 1, 6, "420_fog"};
    StageEffectRecordSpec waits = light;
    waits.startsWithStage = 0;
    StageEffectRecordSpec noObject = light;
    noObject.keyIndex = 9;
    StageEffectRecordSpec noKey = light;
    noKey.keyIndex = -1;
    StageEffectRecordSpec otherStage = light;
    otherStage.number = 73;
    StageEffectRecordSpec elsewhere = light;
    elsewhere.name = "000_other";
    Use({light, waits, noObject, noKey, otherStage, fog, elsewhere});

    m_manager.StartStageEffects(75);
    EXPECT_TRUE(MadeLog().empty());
    m_manager.StartStageEffects(76);
    ASSERT_EQ(MadeLog().size(), 3u);
    EXPECT_EQ(MadeLog()[0].kind, Effect::kStageAttachControlObject);
    EXPECT_EQ(MadeLog()[0].data, &m_stage);
    EXPECT_EQ(MadeLog()[0].index, 0);
    EXPECT_EQ(MadeLog()[0].attach.key[0], 10u);
    EXPECT_EQ(MadeLog()[0].attach.key[1], 7u);
    EXPECT_EQ(MadeLog()[0].attach.joint, 3);
    // The distance-reduced record passes its distances on (-1 stays for
    // the object, which reads it as 2,000 / 3,000).
    EXPECT_EQ(MadeLog()[1].kind, Effect::kDefaultDistReduction);
    EXPECT_EQ(MadeLog()[1].index, 1);
    EXPECT_EQ(MadeLog()[1].distance.nearDistance, -1.0f);
    EXPECT_EQ(MadeLog()[1].distance.farDistance, 2500.0f);
    // A name the stage's package lacks is looked for in every slot.
    EXPECT_EQ(MadeLog()[2].data, &m_common);
    ASSERT_EQ(m_manager.GetStageEffects().size(), 3u);
    EXPECT_EQ(m_manager.GetStageEffects()[1].key, 76);
    EXPECT_EQ(m_manager.GetStageEffects()[1].eventId, 6);

    const int32_t first = m_manager.GetStageEffects()[0].handle;
    m_manager.StopStageEffects(76);
    EXPECT_TRUE(m_manager.GetStageEffects().empty());
    EXPECT_FALSE(m_manager.FindEffect(first));
    EXPECT_EQ(m_manager.GetLiveCount(), 0);
}

// The start-up publishes the keys of the stage object definitions: a
// placement under key index 0 starts on BOCHI_00's effect anchor, addressed
// by its record's own key; without the start-up's table nothing starts.
TEST_F(StageEffectsTest, PlacementsFindTheObjectsWhoseKeysTheStartUpPublishes)
{
    Manager::ClearStageObjectKeys();
    Manager::SetStageObjectFinder(&FindEffectAnchor);
    Use({StageEffectRecordSpec{74, 0, 0, 0, -1.0f, -1.0f, 1, 195, "420_light"}});
    m_manager.StartStageEffects(76);
    EXPECT_TRUE(MadeLog().empty()) << "no key published";

    Game::InstallEffectGameServices();
    m_manager.StartStageEffects(76);
    ASSERT_EQ(MadeLog().size(), 1u);
    EXPECT_EQ(MadeLog()[0].kind, Effect::kStageAttachControlObject);
    EXPECT_EQ(MadeLog()[0].attach.key, Stage::kBochi00Effect->key) << "the record's key itself, not a copy";
    ASSERT_EQ(m_manager.GetStageEffects().size(), 1u);
    EXPECT_EQ(m_manager.GetStageEffects()[0].eventId, 195);
    m_manager.StopStageEffects(76);

    Game::RemoveEffectGameServices();
    MadeLog().clear();
    m_manager.StartStageEffects(76);
    EXPECT_TRUE(MadeLog().empty()) << "the shutdown empties the table";
}

TEST_F(StageEffectsTest, NumbersFrom139AndEmptySlotsGiveNothing)
{
    StageEffectRecordSpec high{139, 1, 0, 0, -1.0f, -1.0f, 1, 0, "420_light"};
    Effect::StageEffectRecord record;
    const std::vector<uint8_t> image = testsupport::BuildStageEffectData({high});
    ASSERT_TRUE(Effect::ReadStageEffectRecord(image.data(), image.size(), 0, &record));
    Math::Matrix44 matrix{};
    const uint32_t key[2] = {1, 2};
    EXPECT_EQ(m_manager.CreateStageEffectAt(matrix, key, record), -1);
    record.number = 138;
    EXPECT_EQ(m_manager.CreateStageEffectAt(matrix, key, record), -1) << "slot 140 is empty";
    record.number = 74;
    EXPECT_NE(m_manager.CreateStageEffectAt(matrix, key, record), -1);
    std::strcpy(record.name, "nowhere");
    EXPECT_EQ(m_manager.CreateStageEffectAt(matrix, key, record), -1);
}

TEST_F(StageEffectsTest, EventEffectsStartOnceAndStopByIdExceptTheBubbles)
{
    StageEffectRecordSpec a{74, 1, 0, 0, -1.0f, -1.0f, 0, 40, "420_light"};
    StageEffectRecordSpec b{74, 2, 0, 0, -1.0f, -1.0f, 0, 40, "420_fog"};
    StageEffectRecordSpec other{74, 3, 0, 0, -1.0f, -1.0f, 0, 41, "420_fog"};
    Use({a, b, other});
    m_manager.StartEventEffectById(40);
    EXPECT_EQ(MadeLog().size(), 2u);
    EXPECT_TRUE(m_manager.IsEventEffectRunning(40));
    EXPECT_FALSE(m_manager.IsEventEffectRunning(41));
    m_manager.StartEventEffect(40, 0, nullptr);
    EXPECT_EQ(MadeLog().size(), 2u) << "already running";
    m_manager.StopEventEffectById(40);
    EXPECT_FALSE(m_manager.IsEventEffectRunning(40));
    EXPECT_EQ(m_manager.GetLiveCount(), 0);
    m_manager.StopEventEffectById(40);
    m_manager.StartEventEffectById(275);
    EXPECT_FALSE(m_manager.IsEventEffectRunning(275));

    MadeLog().clear();
    for (int i = 0; i < 2; ++i) {
        m_manager.StartEventEffectById(171);
        m_manager.StartEventEffectById(172);
    }
    ASSERT_EQ(MadeLog().size(), 4u);
    EXPECT_EQ(MadeLog()[0].kind, Effect::kMagat00bubble_a00);
    EXPECT_EQ(MadeLog()[1].kind, Effect::kMagat00bubble_a01);
    EXPECT_EQ(MadeLog()[0].data, &m_common);
    EXPECT_TRUE(m_manager.GetStageEffects().empty());
    EXPECT_FALSE(m_manager.IsEventEffectRunning(171));
}

TEST_F(StageEffectsTest, TheObjectCommandsActOnTheirCategoryOnly)
{
    testsupport::ArenaScope arenas;
    Character::CharacterManager::Initialize();
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(2, 1, 0);
    ASSERT_NE(character, nullptr);
    m_manager.RegisterEffectData(137, &m_common, 0);
    Effect::EquipmentEffectObject equipment;

    m_manager.StartEventEffect(Manager::kEventCharacterMist, Manager::kCategoryEquipment, character);
    m_manager.StartEventEffect(Manager::kEventEquipmentForbidden, Manager::kCategoryCharacter, &equipment);
    m_manager.StartEventEffect(0x10002, Manager::kCategoryCharacter, character);
    EXPECT_TRUE(MadeLog().empty());
    EXPECT_EQ(equipment.effectHandle, -1);

    // The character commands go through the manager of the effect list.
    Effect::Manager* shared = Effect::Manager::GetInstance();
    shared->RegisterEffectData(137, &m_common, 0);
    shared->RegisterEffectData(0, &m_common, 0);
    const Effect::Creator mist = shared->SetCreator(Effect::kBossMist, &CreateRecording);
    const Effect::Creator forbidden = shared->SetCreator(Effect::kKindanChara, &CreateRecording);
    shared->StartEventEffect(Manager::kEventCharacterMist, Manager::kCategoryCharacter, character);
    shared->StartEventEffect(Manager::kEventCharacterForbidden, Manager::kCategoryCharacter, character);
    ASSERT_EQ(MadeLog().size(), 2u);
    EXPECT_EQ(MadeLog()[0].kind, Effect::kBossMist);
    EXPECT_TRUE(character->effects.Has(Effect::kBossMist));
    EXPECT_TRUE(character->effects.Has(Effect::kKindanChara));

    m_manager.StartEventEffect(Manager::kEventEquipmentForbidden, Manager::kCategoryEquipment, &equipment);
    ASSERT_EQ(MadeLog().size(), 3u);
    EXPECT_EQ(MadeLog()[2].kind, Effect::kKindanItem);
    EXPECT_TRUE(m_manager.FindEffect(equipment.effectHandle));

    Character::CharacterManager::Shutdown();
    // The objects came from the effect arena, which goes with the scope.
    m_manager.Clear();
    shared->Clear();
    shared->SetCreator(Effect::kBossMist, mist);
    shared->SetCreator(Effect::kKindanChara, forbidden);
    shared->ReleaseEffectData(137, 0);
    shared->ReleaseEffectData(0, 0);
}

// Mended: the record count and the names were trusted; only records wholly
// inside the image are read, and names stop at 48 bytes.
TEST(StageEffectDataTest, OnlyWholeRecordsAndBoundedNamesAreRead)
{
    const std::string full(48, 'n');
    std::vector<uint8_t> image =
        testsupport::BuildStageEffectData({{1, 2, 3, 1, 10.0f, 20.0f, 1, 9, full}, {4, 5, 6, 0, -1, -1, 0, 7, "b"}},
                                          1000);
    EXPECT_EQ(Effect::CountStageEffectRecords(image.data(), image.size()), 2u);
    Effect::StageEffectRecord record;
    ASSERT_TRUE(Effect::ReadStageEffectRecord(image.data(), image.size(), 0, &record));
    EXPECT_EQ(std::string(record.name), full);
    EXPECT_EQ(record.joint, 3);
    EXPECT_EQ(record.distanceReduced, 1);
    EXPECT_EQ(record.nearDistance, 10.0f);
    EXPECT_EQ(record.eventId, 9);
    EXPECT_FALSE(Effect::ReadStageEffectRecord(image.data(), image.size(), 2, &record));
    EXPECT_EQ(Effect::CountStageEffectRecords(image.data(), image.size() - 1), 1u);
    EXPECT_EQ(Effect::CountStageEffectRecords(image.data(), 15), 0u);
    EXPECT_EQ(Effect::CountStageEffectRecords(nullptr, 100), 0u);
    image[0] = 1;
    image[1] = image[2] = image[3] = 0;
    EXPECT_EQ(Effect::CountStageEffectRecords(image.data(), image.size()), 1u);
}

}  // namespace

#include "game/environment/zone/zone_manager.h"

namespace {

// Landing and footsteps choose water splashes on water ground, nothing in a
// zone whose ground says so, else dust.
TEST(GroundEffectsTest, FallAndFootstepKindsFollowTheGround)
{
    testsupport::ArenaScope arenas;
    Character::CharacterManager::Initialize();
    Effect::Manager* manager = Effect::Manager::GetInstance();
    Effect::EffectDataResource common{"RES:/effect/common.gepk", nullptr};
    manager->RegisterEffectData(0, &common, 0);
    Effect::Creator saved[Manager::kCreatorCount];
    for (int32_t kind = 0; kind < Manager::kCreatorCount; ++kind)
        saved[kind] = manager->SetCreator(kind, &CreateRecording);
    // Only the ground effects: the character's standing effects stay out.
    manager->GetCharacterManager().SetEnabled(false);

    struct Row {
        const char* what;
        bool water;
        bool zoneGround;
        std::vector<uint32_t> kinds;  // fall, right foot, left foot
    };
    const Row rows[] = {
        {"water", true, false, {24, 19, 20}},
        {"dry ground", false, false, {25, 21, 22}},
        {"zone ground", false, true, {}},
        {"water in the zone", true, true, {24, 19, 20}},
    };
    Game::ZoneManager::GetInstance()->SetCurrentZone(2);
    for (const Row& row : rows) {
        Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(character, nullptr);
        character->moveState.surfaceBelow.flag = row.water ? 1 : 0;
        character->moveState.surfaceBelow.attribute = row.water ? 0x80 : 0;
        character->moveState.groundBelow.flag = 1;
        character->moveState.groundBelow.attribute = row.zoneGround ? 0x400 : 0;
        Effect::StartFallEffect(character);
        Effect::StartFootstepEffect(character, false);
        Effect::StartFootstepEffect(character, true);
        std::vector<uint32_t> kinds;
        for (const auto& entry : character->effects.GetEntries())
            kinds.push_back(entry.number);
        EXPECT_EQ(kinds, row.kinds) << row.what;
        Character::CharacterManager::ReleaseCharacter(character);
    }
    Game::ZoneManager::GetInstance()->SetCurrentZone(0);
    manager->GetCharacterManager().SetEnabled(true);
    Character::CharacterManager::Shutdown();
    manager->Clear();
    for (int32_t kind = 0; kind < Manager::kCreatorCount; ++kind)
        manager->SetCreator(kind, saved[kind]);
    manager->ReleaseEffectData(0, 0);
}

}  // namespace
