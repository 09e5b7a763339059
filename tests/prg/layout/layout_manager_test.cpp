// The layout manager over the real loaders and setup queue: groups in
// request order with their parts, objects built once on demand, deferred
// rings, the pause and busy gates, releases of shared parts and of kinds
// still waiting in the loader, the draw order and its filters, the screen
// state and the mission kind.
#include "layout/layout_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/pause_manager.h"
#include "game/event2d/ingame_layout.h"
#include "game/event2d/layout_handle.h"
#include "game/story/start_point.h"
#include "support/game/start_point_scope.h"
#include "layout/common/layout_common_fade.h"
#include "layout/common/layout_common_loading.h"
#include "layout/common/layout_common_loading_simple.h"
#include "layout/common/layout_common_text.h"
#include "layout/common/layout_common_window.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/ingame_window/layout_popup_tv.h"
#include "layout/layout_system.h"
#include "character/option/option_manager.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/layout_player_scope.h"

namespace {

using Layout::LayoutManager;

std::vector<int32_t> g_drawnKinds;

class ProbeLayout : public Layout::LayoutBase {
public:
    explicit ProbeLayout(Layout::LayoutInstance* instance) : LayoutBase(instance) {}
    void Setup() override { ++setups; }
    void Update() override { ++updates; }
    void QueueDraw(Graphics::RenderFrame*, void*) override { g_drawnKinds.push_back(kind); }

    int32_t kind = -1;
    int32_t setups = 0;
    int32_t updates = 0;
};

class LayoutManagerTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        g_drawnKinds.clear();
        manager = LayoutManager::Create();
    }
    void TearDown() override
    {
        LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }
    std::vector<int32_t> GroupKinds() const
    {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < manager->GetGroupCount(); ++i)
            kinds.push_back(manager->GetGroup(i)->kind);
        return kinds;
    }
    // Loads the kinds and builds a probe on each, in order.
    std::vector<ProbeLayout*> Build(std::initializer_list<int32_t> kinds)
    {
        for (int32_t kind : kinds)
            manager->RequestLoad(kind, false);
        manager->Update();
        LoadAndSetUp();
        std::vector<ProbeLayout*> made;
        for (int32_t kind : kinds) {
            ProbeLayout* probe = manager->GetLayout<ProbeLayout>(kind);
            EXPECT_NE(probe, nullptr) << kind;
            if (probe != nullptr)
                probe->kind = kind;
            made.push_back(probe);
        }
        return made;
    }
    // Holds pause level 3 for its scope.
    struct TopPause {
        TopPause()
        {
            Game::PauseManager::GetInstance()->ChangePauseCount(2, true);
            Game::PauseManager::GetInstance()->Update();
        }
        ~TopPause()
        {
            Game::PauseManager::GetInstance()->ChangePauseCount(2, false);
            Game::PauseManager::GetInstance()->Update();
        }
    };

    LayoutManager* manager = nullptr;
};

TEST_F(LayoutManagerTest, ASetLoadsItsKindsThenTheirPartsInOrder)
{
    manager->RequestLoadSet(0);
    EXPECT_EQ(manager->GetGroupCount(), 0) << "requests wait for the update step";
    manager->Update();
    EXPECT_EQ(GroupKinds(), (std::vector<int32_t>{6, 4, 144, 149, 151}));
    EXPECT_FALSE(manager->IsSetLoaded(0));
    LoadAndSetUp();
    EXPECT_TRUE(manager->IsSetLoaded(0));
    EXPECT_TRUE(manager->IsSetLoaded(42)) << "no such set";
    EXPECT_EQ(std::string(manager->FindGroup(4)->resource->path), "RES:/layout/jp/cmn_window_base.qscl");
}

TEST_F(LayoutManagerTest, ARepeatedRequestMakesOneGroup)
{
    manager->RequestLoad(12, false);
    manager->RequestLoad(12, false);
    manager->Update();
    EXPECT_EQ(GroupKinds(), (std::vector<int32_t>{12}));
    manager->RequestLoad(12, false);
    manager->Update();
    EXPECT_EQ(manager->GetGroupCount(), 1);
}

TEST_F(LayoutManagerTest, ObjectsAreBuiltOnceTheFileIsSetUpWithTheirParts)
{
    manager->RequestLoad(4, false);
    manager->Update();
    EXPECT_EQ(manager->GetLayout<ProbeLayout>(4), nullptr) << "still loading";
    LoadAndSetUp();
    ProbeLayout* window = manager->GetLayout<ProbeLayout>(4);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->setups, 1);
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_NE(window->GetPartSlot(slot), nullptr) << slot;
    EXPECT_EQ(window->GetPartSlot(3), nullptr);
    EXPECT_NE(manager->FindLayout(144, 4), nullptr) << "the part layout is keyed by its parent";
    EXPECT_EQ(manager->GetLayout<ProbeLayout>(4), window);
    EXPECT_EQ(window->setups, 1);
    EXPECT_EQ(manager->FindGroup(4)->resource->GetInstanceCount(), 1);
}

TEST_F(LayoutManagerTest, TheDeferredRingTakesEightRequests)
{
    for (int32_t kind = 12; kind < 20; ++kind)
        EXPECT_TRUE(manager->PostLoad(kind)) << kind;
    EXPECT_FALSE(manager->PostLoad(20)) << "the caller learns of the drop";
    EXPECT_FALSE(manager->PostLoad(-1)) << "not a kind";
    manager->Update();
    const std::vector<int32_t> kinds = GroupKinds();
    ASSERT_GE(kinds.size(), 8u);
    EXPECT_EQ(std::vector<int32_t>(kinds.begin(), kinds.begin() + 4), (std::vector<int32_t>{12, 13, 14, 129}));
    EXPECT_EQ(manager->FindGroup(20), nullptr) << "the ninth was dropped";
    EXPECT_NE(manager->FindGroup(19), nullptr);
    // The ring is free again after the step.
    manager->PostLoad(20);
    manager->Update();
    EXPECT_NE(manager->FindGroup(20), nullptr);
}

TEST_F(LayoutManagerTest, PauseLevelThreeStopsTheWholeStep)
{
    std::vector<ProbeLayout*> made = Build({12});
    ASSERT_NE(made[0], nullptr);
    {
        TopPause pause;
        manager->RequestLoad(13, false);
        manager->RequestUnload(12);
        manager->PostLoad(15);
        manager->Update();
        EXPECT_EQ(made[0]->updates, 0);
        EXPECT_EQ(manager->GetLoadListSize(), 1);
        EXPECT_EQ(manager->GetUnloadListSize(), 1);
        EXPECT_EQ(GroupKinds(), (std::vector<int32_t>{12}));
    }
    // Kind 0 (the pause menu) keeps the layouts going.
    Game::PauseManager::GetInstance()->ChangePauseCount(0, true);
    Game::PauseManager::GetInstance()->Update();
    manager->Update();
    Game::PauseManager::GetInstance()->ChangePauseCount(0, false);
    Game::PauseManager::GetInstance()->Update();
    EXPECT_EQ(manager->GetLoadListSize(), 0);
    EXPECT_EQ(GroupKinds(), (std::vector<int32_t>{13, 15}));
}

TEST_F(LayoutManagerTest, WhileTheLayoutSystemDrawsOnlyUpdatesRun)
{
    Layout::LayoutSystem::Create(nullptr);
    std::vector<ProbeLayout*> made = Build({12, 13});
    Layout::LayoutSystem::GetInstance()->Drawing().store(true);
    manager->RequestLoad(14, false);
    manager->RequestDestroy(13);
    manager->RequestUnload(12);
    manager->Update();
    EXPECT_EQ(made[0]->updates, 1);
    EXPECT_EQ(manager->GetLoadListSize(), 1);
    EXPECT_EQ(manager->GetDestroyListSize(), 1);
    EXPECT_EQ(manager->GetUnloadListSize(), 1);
    EXPECT_EQ(manager->FindLayout(13), made[1]);
    Layout::LayoutSystem::GetInstance()->Drawing().store(false);
    Layout::LayoutSystem::GetInstance()->Collecting().store(true);
    manager->Update();
    EXPECT_EQ(manager->GetLoadListSize(), 1) << "the collecting flag holds it too";
    Layout::LayoutSystem::GetInstance()->Collecting().store(false);
    manager->Update();
    EXPECT_EQ(manager->FindLayout(13), nullptr);
    EXPECT_NE(manager->FindGroup(13), nullptr) << "a destroy keeps the group";
    EXPECT_EQ(GroupKinds(), (std::vector<int32_t>{13, 14, 129, 123}));
    LayoutManager::Destroy();
    Layout::LayoutSystem::DestroyInstance();
}

TEST_F(LayoutManagerTest, ASharedPartStaysWhileAnotherParentHoldsIt)
{
    std::vector<ProbeLayout*> made = Build({10, 11});
    ASSERT_NE(made[1], nullptr);
    manager->RequestUnload(10);
    manager->Update();
    EXPECT_EQ(manager->FindGroup(10), nullptr);
    EXPECT_EQ(manager->FindGroup(120), nullptr) << "a part only 10 used goes";
    EXPECT_NE(manager->FindGroup(123), nullptr);
    EXPECT_NE(manager->FindGroup(129), nullptr);
    EXPECT_EQ(manager->FindLayout(129, 10), nullptr);
    EXPECT_NE(manager->FindLayout(129, 11), nullptr);
    EXPECT_TRUE(manager->IsLayoutLoaded(11));
    manager->RequestUnload(11);
    manager->Update();
    EXPECT_EQ(manager->GetGroupCount(), 0);
}

TEST_F(LayoutManagerTest, ReleasingAKindStillInTheLoaderRemovesItsJob)
{
    manager->RequestLoad(12, false);
    manager->Update();
    const int32_t pending = first->GetPendingCount();
    manager->RequestUnload(12);
    manager->Update();
    EXPECT_EQ(first->GetPendingCount(), pending - 1);
    EXPECT_EQ(manager->FindGroup(12), nullptr);
    EXPECT_FALSE(manager->IsLayoutLoaded(12));
    LoadAndSetUp();  // no job of a destroyed resource is left (ASan)
    EXPECT_FALSE(manager->IsLayoutLoaded(12));
}

TEST_F(LayoutManagerTest, CountedLoadsAreCountedUntilTheirFilesGo)
{
    manager->RequestLoad(11, true);
    manager->Update();
    EXPECT_EQ(manager->GetCountedLayoutCount(), 3) << "the kind and its two parts";
    LoadAndSetUp();
    manager->RequestUnload(11);
    manager->Update();
    for (int i = 0; i < 12 && manager->HasCountedLayouts(); ++i) {
        queue->ProcessGraphics(nullptr);
        queue->ProcessData();
    }
    EXPECT_FALSE(manager->HasCountedLayouts());
}

TEST_F(LayoutManagerTest, LayoutsAreDrawnByPriorityThenLoadOrder)
{
    std::vector<ProbeLayout*> made = Build({12, 6, 4, 29, 13, 8});
    made[0]->drawPriority = 2;  // 12
    made[1]->drawPriority = 7;  // 6
    made[3]->drawPriority = 2;  // 29
    made[4]->visibleFlag = false;
    made[5]->drawPriority = 15;  // never drawn
    manager->QueueDraw(nullptr);
    EXPECT_EQ(g_drawnKinds, (std::vector<int32_t>{12, 29, 4, 6}));

    g_drawnKinds.clear();
    made[4]->visibleFlag = true;
    made[5]->drawPriority = 4;
    manager->SetDrawContextKind(5);
    manager->QueueDraw(nullptr);
    EXPECT_EQ(g_drawnKinds, (std::vector<int32_t>{29, 4, 8, 6})) << "kind 5 keeps 6, 8, 7, 4, 29 and 30";

    // Kind 4 also narrows the update.
    manager->SetDrawContextKind(4);
    manager->Update();
    EXPECT_EQ(made[0]->updates, 0);
    EXPECT_EQ(made[1]->updates, 1);
    EXPECT_EQ(made[2]->updates, 1);
}

TEST_F(LayoutManagerTest, ScreenStateTwoWaitsForFourCallsFromPlay)
{
    for (int call = 1; call <= 3; ++call) {
        manager->SetScreenState(2);
        EXPECT_EQ(manager->GetScreenState(), 1) << call;
    }
    manager->SetScreenState(2);
    EXPECT_EQ(manager->GetScreenState(), 2);
    manager->SetScreenState(3);
    manager->SetScreenState(2);
    EXPECT_EQ(manager->GetScreenState(), 2) << "from 3 at once";
    manager->SetScreenState(1);
    manager->SetScreenState(2);
    EXPECT_EQ(manager->GetScreenState(), 1) << "the count starts over";
    manager->ResetScreen();
    EXPECT_EQ(manager->GetScreenState(), 0);
    EXPECT_EQ(manager->GetUnloadListSize(), 2);
}

TEST_F(LayoutManagerTest, TheMissionKindFollowsTheStartPoint)
{
    const testsupport::ScopedStartPoint point100(100, testsupport::MissionStartPoint(2, 890, 0));
    const testsupport::ScopedStartPoint point101(
        101, testsupport::MissionStartPoint(Game::Story::kPlayerKindFromOverride, 891, 1));
    const testsupport::ScopedStartPoint point103(103, testsupport::MissionStartPoint(1, 892, 24));
    Game::Story::SetPlayerKindOverride(3);
    struct Case {
        int32_t mission;
        int32_t kind;
        int32_t titleKind;  // the title picture of the start point's mission record
    };
    const Case cases[] = {{100, 2, 400}, {101, 3, 401}, {103, 1, 419}, {Game::Story::kStartPointCount, 0, -1}, {-1, 0, -1}};
    for (const Case& c : cases) {
        manager->SetMission(c.mission);
        EXPECT_EQ(manager->GetMissionKind(), c.kind) << c.mission;
        EXPECT_EQ(manager->GetMissionId(), c.mission);
        EXPECT_EQ(manager->GetMissionTitleKind(), c.titleKind) << c.mission;
    }
    Game::Story::SetPlayerKindOverride(Game::Story::kPlayerKindFromOverride);
    manager->SetMission(101);
    EXPECT_EQ(manager->GetMissionKind(), 0) << "an override of -2 reads 0";
    Game::Story::SetPlayerKindOverride(0);
}

TEST_F(LayoutManagerTest, KindsOutsideTheTableAreRefused)
{
    for (int32_t kind : {-1, 1052}) {
        manager->RequestLoad(kind, true);
        manager->PostLoad(kind);
        manager->RequestUnload(kind);
        manager->RequestDestroy(kind);
        EXPECT_FALSE(manager->IsLayoutLoaded(kind));
        EXPECT_EQ(manager->GetLayout<ProbeLayout>(kind), nullptr);
        EXPECT_FALSE(LayoutManager::HasVariants(kind));
        EXPECT_EQ(LayoutManager::GetVariantCount(kind), 0);
    }
    EXPECT_EQ(manager->GetLoadListSize(), 0);
    EXPECT_EQ(manager->GetUnloadListSize(), 0);
    EXPECT_EQ(manager->GetDestroyListSize(), 0);
    manager->Update();
    EXPECT_EQ(manager->GetGroupCount(), 0);
    EXPECT_EQ(manager->GetCountedLayoutCount(), 0);
}

TEST_F(LayoutManagerTest, TheLanguageIsReadWhenTheLoadRuns)
{
    Menu::OptionManager::GetInstance()->SetTextLanguage(2);
    manager->RequestLoad(12, false);
    Menu::OptionManager::GetInstance()->SetTextLanguage(3);
    manager->Update();
    manager->RequestLoad(13, false);
    Menu::OptionManager::GetInstance()->SetTextLanguage(0);
    manager->Update();
    EXPECT_EQ(std::string(manager->FindGroup(12)->resource->path).rfind("RES:/layout/ge/", 0), 0u);
    EXPECT_EQ(std::string(manager->FindGroup(13)->resource->path).rfind("RES:/layout/jp/", 0), 0u);
}

TEST_F(LayoutManagerTest, HudResetsResetOrCloseEveryWindowPart)
{
    Layout::LayoutIngameWindow window;
    window.Setup();
    Layout::SetIngameTextWindow(&window);
    const auto openAll = [&] {
        window.ShowPictureByNumber(1);
        window.ShowFullText(20000, false, false);
        window.ShowMessage(20001, false);
        window.ShowNextPlace(1020);
        window.ShowSubtitle(4000);
        window.ShowNotice(20002, 20003, false);
        window.ShowPlace(1019);
        window.SetPendingCollection(12);
    };
    openAll();
    manager->ResetHudLayouts(true);
    EXPECT_FALSE(window.IsPictureOpen() || window.IsFullTextOpen() || window.IsMessageOpen() ||
                 window.IsNextPlaceOpen() || window.IsSubtitleOpen() || window.IsNoticeShowingOther(-1) ||
                 window.IsPlaceOpen())
        << "towards play everything goes at once";
    EXPECT_EQ(window.GetPendingCollection(), Layout::kNoPendingCollection);

    openAll();
    manager->ResetHudLayouts(false);
    EXPECT_EQ(window.GetPicture().GetState(), Layout::IngameStillPart::kClosing);
    EXPECT_EQ(window.GetFullText().GetState(), Layout::FullWindowText::kClosing);
    EXPECT_EQ(window.GetMessage().GetState(), Layout::NarrationText::kClosing);
    EXPECT_EQ(window.GetSubtitle().GetState(), Layout::TeropText::kClosing);
    EXPECT_EQ(window.GetNotice().GetState(), Layout::IngameNoticePart::kClosing);
    EXPECT_TRUE(window.IsNextPlaceOpen() && window.IsPlaceOpen()) << "closing, not gone";
    EXPECT_EQ(window.GetPendingCollection(), Layout::kNoPendingCollection);
    Layout::SetIngameTextWindow(nullptr);
    manager->ResetHudLayouts(true);  // without a window: nothing to do
}

TEST_F(LayoutManagerTest, HudResetsHideOrCloseThePopUpAndCloseTheTextBox)
{
    for (int32_t kind : {Layout::LayoutPopupTV::kKind, Layout::LayoutCommonText::kKind})
        manager->RequestLoad(kind, false);
    manager->Update();
    LoadAndSetUp();
    Layout::LayoutPopupTV* popup = Layout::GetPopupTV();
    Layout::LayoutCommonText* text = Layout::GetCommonText();
    ASSERT_TRUE(popup != nullptr && text != nullptr);
    struct Case {
        bool toPlay;
        uint32_t popupState;  // hidden at once, or closing
    };
    for (const Case& c : {Case{true, Layout::LayoutPopupTV::kClosed}, Case{false, Layout::LayoutPopupTV::kClosing}}) {
        popup->Open(20000);
        text->Open(20000, -1, false);
        ASSERT_TRUE(popup->IsActive() && !text->IsClosed());
        manager->ResetHudLayouts(c.toPlay);
        EXPECT_EQ(popup->GetState(), c.popupState) << c.toPlay;
        EXPECT_TRUE(text->IsClosed()) << c.toPlay;
    }
}

TEST_F(LayoutManagerTest, HudResetsHideTheUnderWordPanelAndClearTheInGameLayoutsDrawStateBothWays)
{
    layouttest::LayoutPlayerScope players;
    ASSERT_NE(players.player, nullptr);
    Game::Event2D::IngameLayout ingame{nullptr};
    Game::Event2D::LayoutHandle* holder = Game::Event2D::LayoutHandle::GetInstance();
    holder->SetLayouts(nullptr, &ingame);
    for (bool toPlay : {true, false}) {
        players.player->LowerFinder();
        ingame.Update();
        ASSERT_EQ(ingame.GetFinderDownFlag(), Game::Event2D::IngameLayout::kFinderDown);
        holder->ClearLog();
        manager->ResetHudLayouts(toPlay);
        ASSERT_EQ(holder->GetCallCount(), 1) << toPlay;
        EXPECT_EQ(holder->GetLastCall().kind, Game::Event2D::PanelCall::kHide) << toPlay;
        EXPECT_EQ(ingame.GetFinderDownFlag(), 0) << toPlay;
    }
    holder->SetLayouts(nullptr, nullptr);
    holder->ClearLog();
}

TEST_F(LayoutManagerTest, TheCommonLayoutsAreBuiltOnceLoaded)
{
    manager->CreateCommonLayouts();
    EXPECT_EQ(manager->GetGroupCount(), 0) << "nothing loaded, nothing built";
    for (int32_t kind : {6, 4, 7, 8})
        manager->RequestLoad(kind, false);
    manager->Update();
    LoadAndSetUp();
    manager->CreateCommonLayouts();
    EXPECT_NE(dynamic_cast<Layout::LayoutCommonFade*>(manager->FindLayout(6)), nullptr);
    EXPECT_NE(dynamic_cast<Layout::LayoutCommonWindow*>(manager->FindLayout(4)), nullptr);
    EXPECT_NE(dynamic_cast<Layout::LayoutCommonLoading*>(manager->FindLayout(7)), nullptr);
    EXPECT_NE(dynamic_cast<Layout::LayoutCommonLoadingSimple*>(manager->FindLayout(8)), nullptr);
    EXPECT_EQ(Layout::GetCommonFade(), manager->FindLayout(6));
    EXPECT_EQ(Layout::GetCommonWindow(), manager->FindLayout(4));
    EXPECT_EQ(Layout::GetCommonLoading(), manager->FindLayout(7)) << "the manager's without an installed one";
    EXPECT_EQ(Layout::GetCommonLoadingSimple(), manager->FindLayout(8));
    EXPECT_EQ(manager->FindLayout(8)->drawPriority, 14) << "set up when built";
}

TEST_F(LayoutManagerTest, TheMenuBackgroundIsShownAndHiddenWhereItExists)
{
    std::vector<ProbeLayout*> made = Build({0, 16, 12});
    manager->SetMenuBackgroundVisible(false);
    EXPECT_FALSE(made[0]->visibleFlag);
    EXPECT_FALSE(made[1]->visibleFlag);
    EXPECT_TRUE(made[2]->visibleFlag);
    manager->SetMenuBackgroundVisible(true);
    EXPECT_TRUE(made[0]->visibleFlag);
}

}  // namespace
