// The zone and mission load sets against the real loaders, setup queue and
// load-set manager.
#include <cstring>

#include "load_set_kinds_fixture.h"
#include "character/option/option_manager.h"
#include "sound/language_tables.h"
#include "sound/se/se_bank_load_set.h"
#include "sound/se/se_bank_resource.h"
#include "sound/se/se_resource_manager.h"
#include "support/app/game_services_scope.h"
#include "system/file/file_search_buffer.h"
#include "system/loadset/mission_load_set.h"
#include "system/loadset/zone_load_set.h"

namespace {

using namespace loadsetkinds;

template <int32_t Index, int32_t Route, int32_t Area, int32_t Layout, int32_t Bank>
LoadSet* ZoneMissionLoadSetMakeZone(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<ZoneLoadSet>(Index, static_cast<int32_t>(instance), Route, Area, Layout, Bank, kNone);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

template <int32_t Index, int32_t Story, int32_t Narration, int32_t Bank>
LoadSet* MakeMission(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    auto* set = NewLoadSet<MissionLoadSet>(Index, static_cast<int32_t>(instance), Story, Narration,
                                           Narration == kNone ? kNone : 3113, Narration == kNone ? kNone : 3114,
                                           Narration == kNone ? kNone : 3115, Bank);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

class ZoneMissionLoadSetTest : public LoadSetKindsTest {
protected:
    void SetUp() override
    {
        LoadSetKindsTest::SetUp();
        factories[862] = &ZoneMissionLoadSetMakeZone<862, 3100, 3101, 3102, 3020>;
        factories[887] = &ZoneMissionLoadSetMakeZone<887, kNone, kNone, kNone, kNone>;
        factories[890] = &MakeMission<890, 3110, 3111, kNone>;
        factories[894] = &MakeMission<894, 3110, kNone, kNone>;
        factories[900] = &MakeMission<900, 3110, kNone, 3044>;
        // The narration has a French file in the table; the others do not.
        CFileSearchBuffer::Build();
        // The zone's bank goes through the game's second-language bank table.
        Sound::BuildLanguageTables();
        options = Menu::OptionManager::GetInstance();
    }
    void TearDown() override
    {
        options->SetTextLanguage(0);
        options->SetVoiceLanguage(0);
        table.Install();  // drops the search entries before the arena count
        Sound::ClearLanguageTables();
        LoadSetKindsTest::TearDown();
    }
    // Every slot but those listed is empty.
    static void ExpectOnly(const LoadSet* set, std::initializer_list<int32_t> slots)
    {
        for (int32_t slot = 0; slot < LoadSet::kPublishedSlotCount; ++slot) {
            const bool listed = std::find(slots.begin(), slots.end(), slot) != slots.end();
            EXPECT_EQ(set->GetPublished(slot) != nullptr, listed) << slot;
        }
    }
    Menu::OptionManager* options = nullptr;
    // The sound reads the options' voice language through the game's services.
    testsupport::GameStateSoundServicesScope soundServices;
};

TEST_F(ZoneMissionLoadSetTest, EmptySetsAreReadyAtTheirFirstUpdate)
{
    LoadSet* set = manager->Load(887, &setAllocator, 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(first->GetPendingCount(), 0);
    manager->Update();
    EXPECT_TRUE(set->IsReady());
    ExpectOnly(set, {});
}

TEST_F(ZoneMissionLoadSetTest, AZonePublishesItsFourFilesWithTheSubstitutedBank)
{
    options->SetVoiceLanguage(1);
    auto* set = static_cast<ZoneLoadSet*>(manager->Load(862, &setAllocator, 0));
    ASSERT_NE(set, nullptr);
    bool sawPartial = false;
    ASSERT_TRUE(RunUntilReady(set, &sawPartial));
    ExpectOnly(set, {System::kSlotRouteSearchData, System::kSlotStageAreaData, System::kSlotSoundLayout,
                     System::kSlotSeBank});
    const auto* bank = static_cast<const Sound::SeBankResource*>(set->GetFile(ZoneLoadSet::kSeBank).jobObject);
    EXPECT_STREQ(bank->path, "RES:/sound/se/st_RENNO_en.sed") << "substituted before the path lookup";
    EXPECT_EQ(set->GetFile(ZoneLoadSet::kSeBank).fileIndex, 3021);
    EXPECT_EQ(Sound::SeResourceManager::GetInstance()->GetRegisteredCount(), 0) << "zones register nothing";
}

TEST_F(ZoneMissionLoadSetTest, WithJapaneseVoicesTheBankIsNotSubstituted)
{
    auto* set = static_cast<ZoneLoadSet*>(manager->Load(862, &setAllocator, 0));
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(static_cast<const Sound::SeBankResource*>(set->GetFile(ZoneLoadSet::kSeBank).jobObject)->path,
                 "RES:/sound/se/st_RENNO.sed");
}

TEST_F(ZoneMissionLoadSetTest, AStoryOnlyMissionPublishesItsStoryAndRegistersNoBank)
{
    auto* set = static_cast<MissionLoadSet*>(manager->Load(894, &setAllocator, 0));
    ASSERT_NE(set, nullptr);
    bool sawPartial = false;
    ASSERT_TRUE(RunUntilReady(set, &sawPartial));
    ExpectOnly(set, {System::kSlotStoryData});
    const auto* story = static_cast<const qmtest::RawResource*>(set->GetFile(MissionLoadSet::kStory).jobObject);
    EXPECT_EQ(story->imageAllocator, &setAllocator) << "the story image lives in the caller's memory";
    EXPECT_NE(story->GetData(), nullptr);
    EXPECT_EQ(Sound::SeResourceManager::GetInstance()->FindBank(Sound::kMissionBankRow, Sound::kMissionBankSlot), nullptr);
}

TEST_F(ZoneMissionLoadSetTest, AMissionBankIsRegisteredFromReadyUntilRelease)
{
    Sound::SeResourceManager* banks = Sound::SeResourceManager::GetInstance();
    for (const bool untilReady : {true, false}) {
        SCOPED_TRACE(untilReady ? "released when ready" : "released before ready");
        auto* set = static_cast<MissionLoadSet*>(manager->Load(900, &setAllocator, 0));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(banks->FindBank(Sound::kMissionBankRow, Sound::kMissionBankSlot), nullptr);
        if (untilReady) {
            bool sawPartial = false;
            ASSERT_TRUE(RunUntilReady(set, &sawPartial));
            EXPECT_EQ(banks->FindBank(Sound::kMissionBankRow, Sound::kMissionBankSlot),
                      set->GetFile(MissionLoadSet::kSeBank).jobObject);
            EXPECT_EQ(banks->FindBankFileIndex(Sound::kMissionBankRow, Sound::kMissionBankSlot), 3044);
            ExpectOnly(set, {System::kSlotStoryData, System::kSlotSeBank});
        } else {
            // A registration of the pair made meanwhile by the bank's owner goes too.
            banks->RegisterBank(Sound::kMissionBankRow, Sound::kMissionBankSlot, 3044,
                                static_cast<Sound::SeBankResource*>(set->GetFile(MissionLoadSet::kSeBank).jobObject));
        }
        manager->Release(900, 0);
        EXPECT_EQ(banks->FindBank(Sound::kMissionBankRow, Sound::kMissionBankSlot), nullptr);
        for (int i = 0; i < 16; ++i)
            Frame();
    }
}

TEST_F(ZoneMissionLoadSetTest, MessageFilesFollowTheTextLanguageAtConstruction)
{
    options->SetTextLanguage(2);  // French
    auto* set = static_cast<MissionLoadSet*>(manager->Load(890, &setAllocator, 0));
    ASSERT_NE(set, nullptr);
    options->SetTextLanguage(0);
    EXPECT_EQ(set->GetFile(MissionLoadSet::kNarration).fileIndex, 3112);
    EXPECT_EQ(set->GetFile(MissionLoadSet::kTrapMessages).fileIndex, 3113) << "files the map lacks stay";
    bool sawPartial = false;
    ASSERT_TRUE(RunUntilReady(set, &sawPartial));
    EXPECT_EQ(set->GetFile(MissionLoadSet::kNarration).fileIndex, 3112) << "a later change does not move it";
    ExpectOnly(set, {System::kSlotStoryData, System::kSlotFirstMessage, System::kSlotSecondMessage,
                     System::kSlotThirdMessage, System::kSlotFourthMessage});
}

// With no game above the system: message files stay in the folder they are
// named in, the zone's bank is not substituted, and only the system's own
// resources are made.
TEST_F(ZoneMissionLoadSetTest, WithoutTheGameOnlyTheSystemsOwnFilesAreMadeAsNamed)
{
    const testsupport::NoLoadSetResourceKindsScope noGame;
    options->SetTextLanguage(2);
    options->SetVoiceLanguage(1);
    auto* mission = static_cast<MissionLoadSet*>(manager->Load(890, &setAllocator, 0));
    auto* zone = static_cast<ZoneLoadSet*>(manager->Load(862, &setAllocator, 0));
    ASSERT_NE(mission, nullptr);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(mission->GetFile(MissionLoadSet::kNarration).fileIndex, 3111);
    EXPECT_EQ(zone->GetFile(ZoneLoadSet::kSeBank).fileIndex, 3020);
    bool sawPartial = false;
    ASSERT_TRUE(RunUntilReady(mission, &sawPartial));
    ASSERT_TRUE(RunUntilReady(zone, &sawPartial));
    ExpectOnly(mission, {System::kSlotStoryData});
    ExpectOnly(zone, {System::kSlotStageAreaData});
    EXPECT_EQ(Sound::SeResourceManager::GetInstance()->GetRegisteredCount(), 0);
}

}  // namespace
