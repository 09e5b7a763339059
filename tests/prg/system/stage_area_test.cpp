#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "app/hookup/game_system_hookup.h"
#include "system/pause_manager.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/loadset/bank_rig.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "system/game_stage_manager.h"
#include "system/stage_area_data.h"
#include "system/stage_area_manager.h"

namespace {

using Game::StageArea;
using Game::StageAreaDataResource;
using Game::StageAreaManager;

constexpr uint32_t kStageIdBase = 0x5000;
uint32_t StageAreaIdOf(int32_t index)
{
    return kStageIdBase + static_cast<uint32_t>(index);
}

// Banks with small slots (four background, three stage), stage sets 0-63
// with identifiers 0x5000 + index, and a collision system for the boxes.
class StageAreaTest : public testsupport::BankRig {
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        for (int32_t i = 0; i < 64; ++i)
            m_tables.stage[i].stageId = StageAreaIdOf(i);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Game::BgBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::StageBankManager::GetInstance()->Initialize(64 * 1024, 3 * 64 * 1024, 3);
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        // The area pause goes to the game's pause counter, as in the game.
        Game::InstallGameStageServices();
    }
    void TearDown() override
    {
        Game::SetStageAreaPauseHook(nullptr);
        Game::GameStage::SetStageRegistryServices(Game::GameStage::StageRegistryServices{});
        StageAreaManager::GetInstance()->Reset();
        Drop<StageAreaManager>();
        m_data.clear();
        Game::GameStage::GameStageManager::GetInstance()->Finalize();
        Drop<Game::GameStage::GameStageManager>();
        Drop<Game::PauseManager>();
        if (m_system != nullptr)
            m_system->ReleaseReference();
        BankRig::TearDown();
    }

    StageAreaDataResource* Parse(const char* text)
    {
        StageAreaDataResource* data = Make("RES:/area/TEST.sad");
        data->ParseText(text);
        return data;
    }
    StageAreaDataResource* Make(const char* path)
    {
        return &m_data.emplace_back(path, System::get_game_allocator());
    }
    // Ids the bank's requested slots hold, slot by slot.
    static std::vector<int32_t> RequestedIds(const Game::BankManager& bank)
    {
        std::vector<int32_t> out;
        for (int32_t slot = 0; slot < bank.GetSlotCount(); ++slot) {
            System::LoadsetList ids;
            bank.CopySlotIds(slot, ids);
            out.insert(out.end(), ids.begin(), ids.end());
        }
        return out;
    }
    static bool Requested(const Game::BankManager& bank, int32_t index) { return bank.IsLoadsetRequested(index, 0); }

    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    std::list<StageAreaDataResource> m_data;  // resources are not made with new here
};

// An outer area (a nested area inside it), a "Load" at the root, a skipped
// element holding an area, and a NEXT_ZONE area.
const char kThreeAreas[] = R"(<Areas version="1.0" scaling="2.0">
  <Area name="outer" translation="10 0 -5 9" rotation="0 90 0 0" scaling="100 50 20 0">
    <Load stage="5001" is_view="1" is_bg="1" collision_active="1"/>
    <Load stage="5004" is_view="0" is_bg="0" collision_active="1"/>
    <Area Name="inner">
      <Load stage="5002" is_view="1" is_bg="0"/>
    </Area>
    <Load stage="5003" is_view="0" is_bg="1"/>
  </Area>
  <Load stage="5009" is_view="1" is_bg="1"/>
  <Comment><Area name="hidden"/></Comment>
  <Area name="to_NEXT_ZONE_b" scaling="10 10 10 0"/>
</Areas>)";

TEST_F(StageAreaTest, AreasAreReadInDocumentOrderWithTheirLoads)
{
    StageAreaDataResource* data = Parse(kThreeAreas);
    ASSERT_EQ(data->areas.size(), 3u);
    ASSERT_EQ(data->boxes.size(), 3u);
    EXPECT_FLOAT_EQ(data->scale, 2.0f);
    const StageArea& outer = *data->areas[0];
    const StageArea& inner = *data->areas[1];
    const StageArea& next = *data->areas[2];
    EXPECT_EQ(std::string(outer.name.c_str()), "outer");
    EXPECT_EQ(std::string(inner.name.c_str()), "inner") << "\"Name\" stands in for \"name\"";
    EXPECT_EQ(std::string(next.name.c_str()), "to_NEXT_ZONE_b");
    EXPECT_EQ(outer.nextZone, 0);
    EXPECT_EQ(next.nextZone, 1);
    EXPECT_FLOAT_EQ(outer.translation.w, 1.0f) << "the fourth number is not read";
    EXPECT_FLOAT_EQ(outer.rotation.y, 90.0f);

    ASSERT_EQ(outer.backgroundLoads.size(), 2u);
    EXPECT_EQ(outer.backgroundLoads[0].stageId, 0x5001u);
    EXPECT_EQ(outer.backgroundLoads[1].stageId, 0x5003u);
    EXPECT_EQ(outer.backgroundLoads[1].isView, 0);
    ASSERT_EQ(outer.stageLoads.size(), 1u);
    EXPECT_EQ(outer.stageLoads[0].stageId, 0x5004u);
    ASSERT_EQ(inner.stageLoads.size(), 1u) << "a nested area's loads are its own";
    EXPECT_EQ(inner.stageLoads[0].stageId, 0x5002u);
    EXPECT_TRUE(next.backgroundLoads.empty() && next.stageLoads.empty()) << "the root's Load belongs to no area";

    // The box: scaled centre, half the scaled size, category 0, the area as user.
    qmgl::CCollisionObject* box = data->boxes[0];
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->categoryBits, 1u);
    EXPECT_EQ(box->userData, data->areas[0]);
    Math::Vector4 position;
    box->GetPosition(&position);
    EXPECT_FLOAT_EQ(position.x, 20.0f);
    EXPECT_FLOAT_EQ(position.z, -10.0f);
    Math::Vector4 extents;
    box->GetExtents(&extents);
    EXPECT_FLOAT_EQ(extents.x, 100.0f);
    EXPECT_FLOAT_EQ(extents.y, 50.0f);
    EXPECT_FLOAT_EQ(extents.z, 20.0f);
    // 90 degrees about y: (0, sin 45, 0, cos 45).
    EXPECT_NEAR(box->GetRotation().y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(box->GetRotation().w, std::sqrt(0.5f), 1e-6f);
}

TEST_F(StageAreaTest, BadOrPartialFilesGiveWhatCanBeRead)
{
    struct Case {
        const char* name;
        std::string text;
        size_t areas;
    };
    std::string deep = "<R>";
    for (int i = 0; i < 20; ++i)
        deep += "<Area name=\"d\">";
    for (int i = 0; i < 20; ++i)
        deep += "</Area>";
    deep += "</R>";
    const Case cases[] = {
        {"not XML", "<Areas><Area", 0},
        {"empty", "", 0},
        {"no attributes", "<R><Area/><Area><Load/></Area></R>", 2},
        {"nesting capped at 16", deep, 16},
    };
    for (const Case& c : cases) {
        StageAreaDataResource* data = Parse(c.text.c_str());
        EXPECT_EQ(data->areas.size(), c.areas) << c.name;
        EXPECT_EQ(data->boxes.size(), c.areas) << c.name;
        if (c.areas == 2) {
            const StageArea& bare = *data->areas[0];
            EXPECT_TRUE(bare.name.empty());
            EXPECT_FLOAT_EQ(bare.size.x, 0.0f);
            EXPECT_FLOAT_EQ(bare.translation.w, 1.0f);
            ASSERT_EQ(data->areas[1]->stageLoads.size(), 1u) << "a Load without attributes is a stage load of 0";
            EXPECT_EQ(data->areas[1]->stageLoads[0].stageId, 0u);
        }
    }
}

TEST_F(StageAreaTest, TheImageIsReadOnlyAsFarAsItArrived)
{
    // A load leaves the bytes without a terminator after them.
    std::string text = "<R scaling=\"3\"><Area name=\"a\"/></R>";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    testsupport::RecordingAllocator images;
    StageAreaDataResource* data = Make("RES:/area/A.sad");
    EXPECT_TRUE(data->nulTerminate);
    testsupport::GiveImage(data, &images, bytes);
    data->image[bytes.size()] = 'x';
    data->Parse();
    EXPECT_EQ(data->image, nullptr);
    EXPECT_EQ(images.LiveCount(), 0);
    ASSERT_EQ(data->areas.size(), 1u);
    EXPECT_FLOAT_EQ(data->scale, 3.0f);

    // A path too long for the descriptor is refused, never cut short.
    const std::string longPath = "RES:/area/" + std::string(1100, 'a') + ".sad";
    StageAreaDataResource* refused = Make(longPath.c_str());
    EXPECT_EQ(refused->GetReadResult(), System::kFileReadBadPath);
    refused->Parse();
    EXPECT_TRUE(refused->areas.empty());
}

// Two overlapping areas around the origin and one far away; the stage
// identifiers are 0x5000 + the load-set index, in hexadecimal (sets 10-13
// are the rig's characters, which bring item sets along).
const char kOverlapping[] = R"(<Areas>
  <Area name="plain" scaling="1000 1000 1000 0">
    <Load stage="5001" is_view="1" is_bg="1"/>
    <Load stage="5002" is_view="0" is_bg="1"/>
    <Load stage="5003" is_view="1" is_bg="1"/>
    <Load stage="500e" is_view="1" is_bg="0"/>
    <Load stage="500f" is_view="0" is_bg="0"/>
    <Load stage="5010" is_view="1" is_bg="0"/>
  </Area>
  <Area name="go_NEXT_ZONE" scaling="400 400 400 0">
    <Load stage="5005" is_view="0" is_bg="1"/>
    <Load stage="5006" is_view="1" is_bg="1"/>
    <Load stage="5014" is_view="1" is_bg="0"/>
  </Area>
  <Area name="far" translation="5000 0 0 0" scaling="100 100 100 0">
    <Load stage="501e" is_view="1" is_bg="0"/>
  </Area>
</Areas>)";

class StageAreaManagerTest : public StageAreaTest {
protected:
    void SetUp() override
    {
        StageAreaTest::SetUp();
        m_areas = StageAreaManager::GetInstance();
        m_areas->Initialize();
        ASSERT_NE(m_areas->GetWorld(), nullptr);
        ASSERT_NE(m_areas->GetProbe(), nullptr);
        m_zone = Parse(kOverlapping);
        ASSERT_EQ(m_zone->areas.size(), 3u);
        m_areas->AddAreaData(m_zone);
    }
    StageArea* Area(int i) const { return m_zone->areas[static_cast<size_t>(i)]; }
    // Moves the probe (its foot at y = -70 + 70 = 0 offset) and steps once.
    void StepAt(float x)
    {
        m_areas->SetProbePosition(Math::Vector4{x, -70.0f, 0.0f, 1.0f});
        m_areas->Update();
    }

    StageAreaManager* m_areas = nullptr;
    StageAreaDataResource* m_zone = nullptr;
};

TEST_F(StageAreaManagerTest, TheNextZoneAreaWinsAndItsLoadsAreRequested)
{
    StepAt(0.0f);
    EXPECT_EQ(m_areas->GetCurrentArea(), Area(1));
    EXPECT_EQ(m_areas->GetActiveArea(), Area(1));
    EXPECT_EQ(m_areas->GetActiveAreaIndex(), 1);
    // Background bank: visible first (each in front), hidden after.
    EXPECT_EQ(RequestedIds(*Game::BgBankManager::GetInstance()), (std::vector<int32_t>{6, 5}));
    EXPECT_EQ(RequestedIds(*Game::StageBankManager::GetInstance()), (std::vector<int32_t>{20}));
    const Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    EXPECT_EQ(stages->FindRegistered(6)->enabled, 1);
    EXPECT_EQ(stages->FindRegistered(5)->enabled, 0);

    // Leaving the next-zone area: the plain one takes over on the next step.
    StepAt(300.0f);
    EXPECT_EQ(m_areas->GetCurrentArea(), Area(0));
    // Outside every area: no current area, the active one stays.
    StepAt(3000.0f);
    EXPECT_EQ(m_areas->GetCurrentArea(), nullptr);
    EXPECT_EQ(m_areas->GetActiveArea(), Area(0));
}

TEST_F(StageAreaManagerTest, VisibleLoadsGoFirstInReverseFileOrder)
{
    m_areas->RequestAreaLoads(Area(0), 0);
    EXPECT_EQ(RequestedIds(*Game::BgBankManager::GetInstance()), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(RequestedIds(*Game::StageBankManager::GetInstance()), (std::vector<int32_t>{16, 14, 15}));
}

TEST_F(StageAreaManagerTest, ReservedSlotsShortenTheStageLoads)
{
    struct Case {
        int32_t reserved;
        std::vector<int32_t> stageBank;
    };
    const Case cases[] = {{1, {14, 15}}, {3, {}}, {7, {}}, {-2, {14, 15, 16}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserved);
        m_areas->SelectArea(0);
        m_areas->SetReservedStageSlots(c.reserved);
        EXPECT_GE(m_areas->GetReservedStageSlots(), 0);
        EXPECT_LE(m_areas->GetReservedStageSlots(), 3);
        std::vector<int32_t> requested;
        for (int32_t index : {14, 15, 16})
            if (Requested(*Game::StageBankManager::GetInstance(), index))
                requested.push_back(index);
        EXPECT_EQ(requested, c.stageBank);
        // Mode 1 releases what the next case does not ask for.
        m_areas->SetReservedStageSlots(3);
    }
}

TEST_F(StageAreaManagerTest, DisabledAreasNeverBecomeCurrent)
{
    m_areas->SetAreaEnabledByName("go_NEXT_ZON", false);  // not the whole name: nothing
    m_areas->SetAreaEnabledByName("go_NEXT_ZONE", false);
    StepAt(0.0f);
    EXPECT_EQ(m_areas->GetCurrentArea(), Area(0));
    m_areas->SetAreaEnabledByName("plain", false);
    StepAt(0.0f);
    EXPECT_EQ(m_areas->GetCurrentArea(), nullptr);
}

TEST_F(StageAreaManagerTest, EventModeChangesAreasWithoutLoading)
{
    m_areas->SetMode(StageAreaManager::kEventMode);
    StepAt(0.0f);
    EXPECT_EQ(m_areas->GetCurrentArea(), Area(1));
    EXPECT_TRUE(RequestedIds(*Game::BgBankManager::GetInstance()).empty());
    // The event area governs: made with one empty visible background load
    // and three empty stage loads, so nothing needs loading.
    EXPECT_EQ(m_areas->GetGoverningArea(), m_areas->GetEventArea());
    EXPECT_TRUE(m_areas->AreAreaLoadsReady());
    m_areas->ClearEventLoads();
    m_areas->AddEventLoad(StageAreaIdOf(7), true, true);
    EXPECT_FALSE(m_areas->AreAreaLoadsReady());
    m_areas->RequestEventAreaLoads();
    EXPECT_TRUE(Requested(*Game::BgBankManager::GetInstance(), 7));
    // Leaving event mode loads the active area.
    m_areas->SetMode(StageAreaManager::kFollowPlayer);
    EXPECT_TRUE(Requested(*Game::BgBankManager::GetInstance(), 6));
}

TEST_F(StageAreaManagerTest, MissingVisibleLoadsPauseUntilTheyArrive)
{
    Game::PauseManager* pause = Game::PauseManager::GetInstance();
    m_areas->UpdateLoadingPause();
    EXPECT_FALSE(m_areas->IsPaused()) << "no area yet: ready";
    StepAt(0.0f);
    m_areas->UpdateLoadingPause();
    EXPECT_TRUE(m_areas->IsPaused());
    pause->Update();
    EXPECT_EQ(pause->IsPaused(1), 1);

    for (int32_t index : {5, 6, 20})
        testsupport::g_readyIndices.insert(index);
    Game::BankManager& bg = *Game::BgBankManager::GetInstance();
    Game::BankManager& stage = *Game::StageBankManager::GetInstance();
    ASSERT_TRUE(StepUntil(bg, [&] { return !bg.HasQueuedCommands(); }));
    ASSERT_TRUE(StepUntil(stage, [&] { return !stage.HasQueuedCommands(); }));
    m_areas->UpdateLoadingPause();
    EXPECT_FALSE(m_areas->IsPaused());
    pause->Update();
    EXPECT_EQ(pause->IsPaused(1), 0);
}

TEST_F(StageAreaManagerTest, WithoutAPauseHookOnlyTheManagerIsPaused)
{
    Game::SetStageAreaPauseHook(nullptr);
    Game::PauseManager* pause = Game::PauseManager::GetInstance();
    StepAt(0.0f);
    m_areas->UpdateLoadingPause();
    EXPECT_TRUE(m_areas->IsPaused()) << "the loads are still missing";
    pause->Update();
    EXPECT_EQ(pause->IsPaused(1), 0) << "the game goes on";
    m_areas->SetEnabled(false);
    EXPECT_FALSE(m_areas->IsPaused());
}

TEST_F(StageAreaManagerTest, RemovedDataLeavesTheWorldAndTheChoice)
{
    StepAt(0.0f);
    ASSERT_NE(m_areas->GetCurrentArea(), nullptr);
    m_areas->RemoveAreaData(m_zone);
    EXPECT_EQ(m_areas->GetCurrentArea(), nullptr);
    EXPECT_EQ(m_areas->GetActiveArea(), nullptr);
    EXPECT_FALSE(m_areas->GetWorld()->ContainsObject(m_zone->boxes[0]));
    StepAt(0.0f);
    EXPECT_EQ(m_areas->GetCurrentArea(), nullptr);
    EXPECT_EQ(m_areas->GetActiveAreaIndex(), -1);
}

}  // namespace
