// The event layouts' holder: captions and the "Under_Word_panel" pane, the
// key texture by keyboard layout, the frame step, the life gauge's
// attention and when the in-game layout draws and drives the filaments;
// neither layout draws while a cutscene timeline plays, which they learn
// through the query the start-up installs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "character/character_manager.h"
#include "game/event2d/ingame_layout.h"
#include "game/event2d/layout_handle.h"
#include "game/cutscene/cutscene_services.h"
#include "game/event2d/system_layout.h"
#include "system/singleton_ptr.h"
#include "game/ghost/ghost_manager.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"
#include "host/os/keyboard_layout.h"
#include "layout/caption/btn_caption_ctrl.h"
#include "character/option/option_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/resource/texture_data_resource.h"
#include "prg/game/player/player_rig.h"
#include "prg/layout/layout_loader_fixture.h"
#include "support/scl/qslt_writer.h"
#include "support/game/event_script_rig.h"
#include "support/game/touch_rig.h"
#include "support/app/game_floor_services_scope.h"
#include "support/app/game_layout_services_scope.h"
#include "system/stage_area_manager.h"

namespace {

using Game::Event2D::Event2D_Test;
using Game::Event2D::IngameLayout;
using Game::Event2D::SystemLayout;

// A cutscene timeline plays for the scope: an event started the way the
// event scripts start one, through the cutscene services the start-up
// installs. The manager goes with the scope, and the stage slots its
// request reserved are given back.
class PlayingCutscene {
public:
    static constexpr int32_t kEvent = 12;
    PlayingCutscene() : m_reserved(Game::StageAreaManager::GetInstance()->GetReservedStageSlots())
    {
        Game::GetIngameCutscenes().Start(kEvent);
    }
    ~PlayingCutscene() { End(); }
    PlayingCutscene(const PlayingCutscene&) = delete;
    PlayingCutscene& operator=(const PlayingCutscene&) = delete;
    bool IsPlaying() const
    {
        const Game::IngameRtmManager* events = System::SingletonPtr<Game::IngameRtmManager>::Holder().Peek();
        return events != nullptr && events->IsPlaying();
    }
    void End()
    {
        System::SingletonPtr<Game::IngameRtmManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Game::StageAreaManager::GetInstance()->SetReservedStageSlots(m_reserved);
    }

private:
    int32_t m_reserved;
};

class Event2DTest : public ::testing::Test {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    Event2DTest()
    {
        system.Setup();
        holder.SetLayouts(&system, &ingame);
        Menu::OptionManager::GetInstance()->SetReticleSizeOption(1);
    }
    ~Event2DTest() override
    {
        Menu::OptionManager::GetInstance()->SetDefaults();
        Game::Event2D::SetCutsceneRunningQuery(nullptr);
        System::SingletonPtr<Game::Ghost::GhostManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Character::SetPlayerCharacter(nullptr);
    }
    Game::Player::PlayerObject* Player()
    {
        Game::Player::PlayerObject* player = rig.Make(0);
        if (player != nullptr)
            Character::SetPlayerCharacter(player->GetCharacter());
        return player;
    }

    // An encounter ghost appears (presence 1 for one ghost-manager update)
    // or goes (presence 3, then 0).
    static void EncounterGhostAppears()
    {
        Character::CharacterManager::CreateCharacter(kEncounterGhostType, kEncounterGhostId, 2);
        Game::Ghost::GhostManager::GetInstance()->Update(kGhostStep);
    }
    static void EncounterGhostGoes()
    {
        Character::CharacterManager::ReleaseCharacter(
            Character::CharacterManager::Find(kEncounterGhostType, kEncounterGhostId));
        Game::Ghost::GhostManager::GetInstance()->Update(kGhostStep);
    }
    static constexpr int32_t kEncounterGhostType = 40;
    static constexpr uint16_t kEncounterGhostId = 1000;
    static constexpr float kGhostStep = 0.25f;

    testsupport::PlayerRig rig;
    SystemLayout system{nullptr};
    IngameLayout ingame{nullptr};
    Event2D_Test holder;
};

TEST_F(Event2DTest, AnAlertCaptionNeverReplacesAnotherButItsTextApplies)
{
    EXPECT_EQ(holder.GetCaptionKind(), -1) << "after set-up";
    holder.ShowUnderWordPanel(4, 12, 1);
    EXPECT_EQ(holder.GetCaptionKind(), 4);
    EXPECT_EQ(system.secondListFlag, 1);
    EXPECT_EQ(system.drawLayer, 5);
    holder.ShowUnderWordPanel(Event2D_Test::kAlertCaption, 0, 0);
    EXPECT_EQ(holder.GetCaptionKind(), 4);
    EXPECT_EQ(system.GetCaptionCtrl()->GetMessageId(), 0) << "the text still applies";
    holder.ShowUnderWordPanel(3, -1, 0);
    EXPECT_EQ(holder.GetCaptionKind(), 3);
    EXPECT_EQ(system.GetCaptionCtrl()->GetMessageId(), -1) << "a negative text keeps the type's own";
    holder.HideUnderWordPanel();
    EXPECT_EQ(holder.GetCaptionKind(), -1);
    holder.ShowUnderWordPanel(Event2D_Test::kAlertCaption, -1, 0);
    EXPECT_EQ(holder.GetCaptionKind(), 9) << "over no caption";

    // Without layouts nothing is driven and the caption kind is 0.
    Event2D_Test empty;
    empty.ShowUnderWordPanel(4, 1, 1);
    EXPECT_EQ(empty.GetCaptionKind(), 0);
    EXPECT_EQ(empty.GetCallCount(), 1);
}

TEST_F(Event2DTest, TheUnderWordPanelNeedsTheSmallReticleTheRaisedFinderAndAMission)
{
    Game::Player::PlayerObject* player = Player();
    ASSERT_NE(player, nullptr);
    const struct {
        const char* what;
        uint8_t reticle;
        bool raised;
        bool shown;
    } cases[] = {
        {"all conditions", 1, true, true},
        {"large reticle", 0, true, false},
        {"Finder down", 1, false, false},
    };
    for (const auto& c : cases) {
        holder.HideUnderWordPanel();
        ASSERT_FALSE(system.IsUnderWordPanelVisible());
        Menu::OptionManager::GetInstance()->SetReticleSizeOption(c.reticle);
        if (c.raised)
            player->RaiseFinder();
        else
            player->LowerFinder();
        holder.ShowUnderWordPanel(4, -1, 0);
        holder.ShowUnderWordPanel(Event2D_Test::kAlertCaption, -1, 0);
        EXPECT_EQ(system.IsUnderWordPanelVisible(), c.shown) << c.what;
        EXPECT_EQ(holder.GetCaptionKind(), 4) << c.what;
    }
}

TEST(Event2DKeyTexture, FollowsTheKeyboardLayout)
{
    const struct {
        uint32_t layout;
        const char* suffix;
    } cases[] = {
        {0x04110411, "system_layout_pc_key.qslt"},   {0x040C040C, "system_layout_pc_key_fr.qslt"},
        {0x04070407, "system_layout_pc_key_ge.qslt"}, {0x08090809, "system_layout_pc_key_ukus.qslt"},
        {0x12345678, "system_layout_pc_key_ukus.qslt"},
    };
    for (const auto& c : cases) {
        host::os::SetKeyboardLayout(c.layout);
        SystemLayout layout(nullptr);
        layout.Setup();
        const std::string path = layout.GetKeyTexturePath();
        EXPECT_EQ(path, std::string("RES:/layout/ex_texture/system_layout/") + c.suffix) << std::hex << c.layout;
    }
    host::os::SetKeyboardLayout(host::os::kKeyboardLayoutUnitedStates);
}

// The key texture comes through the first loader, read from a texture
// list written into the mounted folder.
class Event2DKeyTextureLoad : public layouttest::LayoutLoaderFixture {
protected:
    void TearDown() override
    {
        Game::Event2D::SetCutsceneRunningQuery(nullptr);
        host::os::SetKeyboardLayout(host::os::kKeyboardLayoutUnitedStates);
        LayoutLoaderFixture::TearDown();
    }
};

TEST_F(Event2DKeyTextureLoad, TheChosenTextureIsRequestedAndTheLayoutDrawsOnceItIsBound)
{
    testsupport::QsltSpec spec;
    testsupport::QsltEntry entry;
    entry.name = "pc_key";
    spec.entries = {entry};
    temp.Write("layout/ex_texture/system_layout/system_layout_pc_key_ge.qslt", testsupport::WriteQslt(spec));
    host::os::SetKeyboardLayout(host::os::kKeyboardLayoutGerman);

    auto system = std::make_unique<SystemLayout>(nullptr);
    system->Setup();
    Layout::ExternalTextureDataResource* texture = system->GetKeyTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->path, "RES:/layout/ex_texture/system_layout/system_layout_pc_key_ge.qslt");
    EXPECT_EQ(first->GetPendingCount(), 1) << "requested from the first loader";

    system->DrawExtra(nullptr, nullptr);
    EXPECT_EQ(system->drawCount, 0) << "not loaded";
    EXPECT_FALSE(system->IsKeyTextureBound());

    LoadAndSetUp();
    ASSERT_TRUE(system->IsKeyTextureLoaded());
    int32_t second = 0;
    system->secondListFlag = 1;
    system->DrawExtra(nullptr, &second);
    EXPECT_TRUE(system->IsKeyTextureBound());
    EXPECT_EQ(system->drawCount, 1);
    EXPECT_EQ(system->secondDrawCount, 0) << "no item without an instance";
    const Layout::BtnCaptionLayout* captions = system->GetCaptionCtrl()->GetLayout();
    ASSERT_NE(captions, nullptr);
    EXPECT_TRUE(captions->IsPadPresent()) << "told the opposite of no pad, so that the next step binds";
    system->Update();
    EXPECT_EQ(captions->GetPictureBindCount(), 1) << "the keyboard pictures";
    EXPECT_FALSE(captions->IsPadPresent());
    system->Update();
    EXPECT_EQ(captions->GetPictureBindCount(), 1);
    {
        testsupport::GameFloorServicesScope floor;
        PlayingCutscene cutscene;
        ASSERT_TRUE(cutscene.IsPlaying());
        system->DrawExtra(nullptr, &second);
        EXPECT_EQ(system->drawCount, 1) << "not during a cutscene";
        cutscene.End();
        system->DrawExtra(nullptr, &second);
        EXPECT_EQ(system->drawCount, 2) << "again once it has ended";
    }

    // The layout gives its reference back when it goes.
    texture->AddReference();
    const int32_t held = texture->GetReferenceCount();
    system.reset();
    EXPECT_EQ(texture->GetReferenceCount(), held - 1);
    Release(texture);
}

TEST_F(Event2DKeyTextureLoad, ASecondSetupReplacesThePendingRequest)
{
    auto system = std::make_unique<SystemLayout>(nullptr);
    system->Setup();
    ASSERT_NE(system->GetKeyTexture(), nullptr);
    system->Setup();
    EXPECT_EQ(first->GetPendingCount(), 1) << "the first request left the queue";
    system.reset();
    EXPECT_EQ(first->GetPendingCount(), 0);
}

TEST_F(Event2DTest, WithoutALoaderTheSystemLayoutHasNoKeyTextureAndIsNeverDrawn)
{
    EXPECT_EQ(system.GetKeyTexture(), nullptr);
    system.DrawExtra(nullptr, nullptr);
    EXPECT_EQ(system.drawCount, 0);
    EXPECT_FALSE(system.IsKeyTextureBound());
}

TEST_F(Event2DTest, AZeroFrameStepKeepsTheStoredOne)
{
    holder.SetFrameStep(nullptr, 0.5f);
    holder.SetFrameStep(nullptr, 0.0f);
    EXPECT_EQ(ingame.GetFrameStep(), 0.5f);
    holder.SetFrameStep(nullptr, 0.25f);
    EXPECT_EQ(ingame.GetFrameStep(), 0.25f);
}

TEST_F(Event2DTest, EncountersGiveASoakedPlayerNinetyUpdatesOfAttention)
{
    Game::Player::PlayerObject* player = Player();
    ASSERT_NE(player, nullptr);
    player->SetWetness(0.9f);
    ingame.Update();
    EXPECT_FALSE(ingame.HasAttention());
    EncounterGhostAppears();
    ingame.Update();
    EncounterGhostGoes();
    int32_t updates = 1;
    while (ingame.HasAttention() && updates < 200) {
        ingame.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 91) << "90 updates with attention";

    EncounterGhostAppears();
    ingame.Update();
    EXPECT_TRUE(ingame.HasAttention());
    player->SetWetness(0.8f);
    ingame.Update();
    EXPECT_FALSE(ingame.HasAttention()) << "ends at once";
    EXPECT_EQ(ingame.GetAttentionCountdown(), 0);

    // Encounters at wetness 0.8 give none.
    ingame.Update();
    EXPECT_FALSE(ingame.HasAttention());
}

TEST_F(Event2DTest, TheHolderDrivesTheInGameLifeGauge)
{
    // Before Setup there is no gauge: nothing happens and it reads idle.
    holder.PlayLifeGaugeRecover();
    holder.HideLifeGauge();
    EXPECT_TRUE(holder.IsLifeGaugeIdle());
    ASSERT_EQ(ingame.GetLifeGauge(), nullptr);

    ingame.Setup();
    Layout::HPGaugeCtrl* gauge = ingame.GetLifeGauge();
    ASSERT_NE(gauge, nullptr);
    holder.HideLifeGauge();
    EXPECT_FALSE(gauge->IsEnabled());
    holder.ShowLifeGauge();
    EXPECT_TRUE(gauge->IsEnabled());
    EXPECT_TRUE(holder.IsLifeGaugeIdle());
    holder.PlayLifeGaugeRecover();
    EXPECT_FALSE(holder.IsLifeGaugeIdle()) << "recovering";

    // The update hands the gauge the stored step (the timer after the
    // Finder went down falls by it) and the attention; the recover ends
    // with its animation (none without panes).
    Game::Player::PlayerObject* player = Player();
    ASSERT_NE(player, nullptr);
    holder.SetFrameStep(nullptr, 0.25f);
    player->RaiseFinder();
    ingame.Update();
    EXPECT_TRUE(holder.IsLifeGaugeIdle());
    player->LowerFinder();
    ingame.Update();
    EXPECT_EQ(gauge->GetLowerTimer(), 1.0f);
    player->SetWetness(0.9f);
    EncounterGhostAppears();
    ingame.Update();
    EXPECT_EQ(gauge->GetLowerTimer(), 0.75f);
    EXPECT_TRUE(ingame.HasAttention());
    player->SetWetness(0.5f);
    ingame.Update();
    EXPECT_FALSE(ingame.HasAttention());

    // Without the in-game layout the holder answers idle.
    Event2D_Test empty;
    empty.PlayLifeGaugeRecover();
    EXPECT_TRUE(empty.IsLifeGaugeIdle());
}

TEST_F(Event2DTest, TheInGameLayoutDrawsOnlyWithTheFinderDown)
{
    Game::Player::PlayerObject* player = Player();
    ASSERT_NE(player, nullptr);
    player->LowerFinder();
    ingame.Update();
    EXPECT_EQ(ingame.GetFinderDownFlag(), 2);
    ingame.DrawExtra(nullptr);
    EXPECT_EQ(ingame.GetDrawCount(), 0) << "no layout instance";
    player->RaiseFinder();
    ingame.Update();
    EXPECT_EQ(ingame.GetFinderDownFlag(), 0);
    ingame.DrawExtra(nullptr);
    EXPECT_EQ(ingame.GetDrawCount(), 0);
}

TEST_F(Event2DTest, TheInGameLayoutIsNotDrawnWhileACutsceneTimelinePlays)
{
    Game::Player::PlayerObject* player = Player();
    ASSERT_NE(player, nullptr);
    player->LowerFinder();
    Layout::LayoutInstance instance;
    IngameLayout shown{&instance};
    shown.Update();
    testsupport::GameFloorServicesScope floor;
    PlayingCutscene cutscene;
    ASSERT_TRUE(cutscene.IsPlaying());
    shown.DrawExtra(nullptr);
    EXPECT_EQ(shown.GetDrawCount(), 0) << "the cutscene holds the screen";
    cutscene.End();
    shown.DrawExtra(nullptr);
    EXPECT_EQ(shown.GetDrawCount(), 1) << "drawn once it has ended";
}

// The event scripts' 2D switch (220 and 221: operand 1 set turns it off)
// is the in-game layout's: while it is off the layout is not queued; the
// system layout's button captions keep theirs.
TEST_F(Event2DTest, TheScriptsSwitchTurnsTheInGameLayoutsDrawOff)
{
    namespace es = Game::Story::EventScript;
    Game::Player::PlayerObject* player = Player();
    ASSERT_NE(player, nullptr);
    player->LowerFinder();
    Layout::LayoutInstance instance;
    IngameLayout shown{&instance};
    shown.Update();
    Event2D_Test::GetInstance()->SetLayouts(&system, &shown);
    shown.DrawExtra(nullptr);
    ASSERT_EQ(shown.GetDrawCount(), 1);
    int32_t draws = 1;
    for (uint32_t opcode : {es::kOpSetEvent2DSwitch, es::kOpSetEvent2DSwitchAlt}) {
        testsupport::SingleInstruction(static_cast<uint16_t>(opcode), {1}).Run();
        shown.DrawExtra(nullptr);
        EXPECT_EQ(shown.GetDrawCount(), draws) << opcode << ": switched off";
        EXPECT_EQ(system.enabled, 1) << opcode << ": the captions stay";
        testsupport::SingleInstruction(static_cast<uint16_t>(opcode), {0}).Run();
        shown.DrawExtra(nullptr);
        EXPECT_EQ(shown.GetDrawCount(), ++draws) << opcode << ": on again";
    }
    Event2D_Test::GetInstance()->SetLayouts(nullptr, nullptr);
}

// A soaked player in the middle of a touch: the gauge's attention follows
// the running touch of the candidate entry while it moves in, waits or
// moves (phase 1), except at a door.
class IngameTouchAttentionTest : public testsupport::TouchEntriesRig {
protected:
    IngameLayout ingame{nullptr};
};

TEST_F(IngameTouchAttentionTest, ARunningTouchOfTheCandidateInPhaseOneGivesAttention)
{
    const struct {
        const char* what;
        std::vector<int32_t> kinds;  // entry kinds; the last one becomes the candidate
        uint32_t touchKind;          // the candidate's class
        int64_t runningEntry;
        float wetness;
        bool attention;  // while the touch is in phase 1
    } cases[] = {
        {"a plain touch", {1}, 1, 0, 0.9f, true},
        {"a touch of class 2", {3}, 2, 0, 0.9f, true},
        {"a door", {15}, 4, 0, 0.9f, false},
        {"a dry player", {1}, 1, 0, 0.8f, false},
        {"another entry runs", {1, 1}, 1, 0, 0.9f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<testsupport::TouchTableFixture::Row> rows;
        for (int32_t kind : c.kinds)
            rows.push_back({kind, 0});
        LoadEntries(rows);
        manager->Update(1.0f / 60.0f);
        ASSERT_EQ(manager->GetTouchId(), static_cast<int32_t>(rows.size()) - 1);
        ASSERT_EQ(manager->GetTouchKind(), c.touchKind);

        Game::Player::GetPlayerObject()->SetWetness(c.wetness);
        ingame.Update();
        EXPECT_FALSE(ingame.HasAttention()) << "no touch runs";
        Game::Touchmode::TouchRequest request;
        request.times[0] = 0.0f;
        ASSERT_TRUE(manager->GetRunner()->StartTouch(request));
        manager->GetRunner()->SetEntry(c.runningEntry);
        bool sawPhaseOne = false;
        bool sawOtherPhase = false;
        for (int frame = 0; frame < 120 && manager->IsActive(); ++frame) {
            const bool phaseOne = manager->GetRunner()->GetPhase() == 1;
            sawPhaseOne |= phaseOne;
            sawOtherPhase |= !phaseOne;
            ingame.Update();
            EXPECT_EQ(ingame.HasAttention(), c.attention && phaseOne) << "frame " << frame;
            manager->Update(1.0f / 60.0f);
        }
        EXPECT_TRUE(sawPhaseOne);
        EXPECT_TRUE(sawOtherPhase);
    }
}

}  // namespace
