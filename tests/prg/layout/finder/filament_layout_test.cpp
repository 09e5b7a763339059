// The filament layout and its pointer parts on a layout built in memory,
// with a real layout manager, player and pause manager: cloning and
// reusing pointer instances, the looks and their loop, the child-type
// marks, the pointer's turn and the pane epsilon, the centre circle's
// scale, the alert with the under-word panel, the reset of the HUD
// layouts, and the filament manager's paused step.
#include "layout/finder/filament_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "system/pause_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/filament.h"
#include "game/filament_manager.h"
#include "layout/layout_manager.h"
#include "character/option/option_manager.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/layout_player_scope.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/model/camera.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/filament_layout_builder.h"
#include "support/layout/finder_part_panes.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/item/search_target_rig.h"

namespace {

using Layout::FilamentLayout;
using Layout::FilamentParts;
using Layout::TV_FilamentLayout;
using Game::Event2D::PanelCall;

class FilamentLayoutTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        manager = Layout::LayoutManager::Create();
        players = std::make_unique<layouttest::LayoutPlayerScope>();
        panel()->HideUnderWordPanel();
        panel()->SetUnderWordPanelState(0);
        panel()->ClearLog();
    }
    void TearDown() override
    {
        parts.clear();
        layout.reset();
        rig.ReleaseAll();
        players.reset();
        mission.reset();
        panel()->SetUnderWordPanelState(0);
        panel()->ClearLog();
        Menu::OptionManager::GetInstance()->SetDefaults();
        Layout::LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }
    static Game::Event2D::LayoutHandle* panel() { return Game::Event2D::LayoutHandle::GetInstance(); }
    void Build(bool withTemplate = true)
    {
        rig.Build(0, testsupport::FilamentPanes(withTemplate), testsupport::FilamentAnimations());
        layout = std::make_unique<TV_FilamentLayout>(rig.Instance(0));
    }
    FilamentParts* Part(int32_t index)
    {
        parts.push_back(std::make_unique<FilamentParts>(layout.get(), index));
        return parts.back().get();
    }
    qmgl::scl::CPane* Look(int32_t index, const char* look) const
    {
        return rig.Pane(Layout::MakePartName(index, look).c_str());
    }
    static bool ShownSelf(const qmgl::scl::CPane* pane) { return testsupport::ShownItself(pane); }
    std::vector<bool> LooksOwnFlags(int32_t index) const
    {
        std::vector<bool> shown;
        for (const std::string& look : testsupport::FilamentLooks())
            shown.push_back(ShownSelf(Look(index, look.c_str())));
        return shown;
    }
    int64_t PanelShows() const
    {
        int64_t shows = 0;
        for (int64_t i = 0; i < panel()->GetCallCount(); ++i)
            shows += panel()->GetCall(i).kind == PanelCall::kShow ? 1 : 0;
        return shows;
    }

    Layout::LayoutManager* manager = nullptr;
    std::unique_ptr<layouttest::LayoutPlayerScope> players;
    std::unique_ptr<testsupport::ScopedFinderMissionKind> mission;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<TV_FilamentLayout> layout;
    std::vector<std::unique_ptr<FilamentParts>> parts;
};

TEST_F(FilamentLayoutTest, APointerIsClonedUnderTheListOnceAndStartsHidden)
{
    Build();
    EXPECT_FALSE(ShownSelf(rig.Pane("filament_pointer"))) << "the template is hidden";
    FilamentParts* first = Part(3);
    qmgl::scl::CPane* root = rig.Pane("03_filament_pointer");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(first->GetRootPane(), root);
    ASSERT_NE(root->GetParent(), nullptr);
    EXPECT_TRUE(root->GetParent()->HasName("03_filament_pointer_RootNull"));
    EXPECT_TRUE(root->GetParent()->GetParent()->HasName("filament_list"));
    EXPECT_FALSE(ShownSelf(root));
    const uint32_t children = rig.Pane("filament_list")->GetChildCount();
    FilamentParts* again = Part(3);
    EXPECT_EQ(again->GetRootPane(), root) << "the instance is found again";
    EXPECT_EQ(rig.Pane("filament_list")->GetChildCount(), children);
    FilamentParts* shared = Part(-1);
    EXPECT_NE(rig.Pane("-1_filament_pointer_RootNull"), nullptr);
    EXPECT_EQ(shared->GetRootPane(), rig.Pane("-1_filament_pointer"));
}

TEST_F(FilamentLayoutTest, WithoutTheTemplateThePartStaysUnboundAndHarmless)
{
    Build(false);
    FilamentParts* part = Part(0);
    EXPECT_EQ(part->GetRootPane(), nullptr);
    EXPECT_TRUE(part->SetType(false, 0));
    EXPECT_FALSE(part->SetType(true, 2));
    EXPECT_EQ(part->GetLoopAnimation(), nullptr);
    part->SetChildType(2);
    part->SetPosition(10.0f, 20.0f);
    part->SetAngle(1.0f);
    part->SetScale(2.0f, 2.0f);
    part->SetVisible(true);
    part->Cleanup();
    FilamentParts unbound(static_cast<FilamentLayout*>(nullptr), 1);
    EXPECT_EQ(unbound.GetRootPane(), nullptr);
    EXPECT_TRUE(unbound.SetType(false, 1));
}

TEST_F(FilamentLayoutTest, EachTypeShowsItsLookAndLoopsOnItsPane)
{
    Build();
    FilamentParts* part = Part(0);
    // Looks in the builder's order: ghost, hint, caution, safety.
    const struct {
        const char* name;
        bool target;
        int32_t type;
        std::vector<bool> shown;
        const char* loopPane;
    } cases[] = {{"hint request", false, 2, {false, true, false, false}, "00_hint_filament"},
                 {"safety", true, 0, {false, false, false, true}, "00_zavuro_filament_safety"},
                 {"caution", true, 1, {false, false, true, false}, "00_zavuro_filament_caution"},
                 {"ghost", true, 2, {true, false, false, false}, "00_ghost_filament"},
                 {"safety again", true, 3, {false, false, false, true}, "00_zavuro_filament_safety"},
                 {"type 4 loops on the hidden hint pane", true, 4, {false, false, false, true}, "00_hint_filament"}};
    for (const auto& c : cases) {
        EXPECT_EQ(part->SetType(c.target, c.type), !c.target) << c.name;
        EXPECT_EQ(LooksOwnFlags(0), c.shown) << c.name;
        qmgl::scl::CAnimation* loop = part->GetLoopAnimation();
        ASSERT_NE(loop, nullptr) << c.name;
        EXPECT_TRUE(loop->IsPlaying()) << c.name;
        EXPECT_FLOAT_EQ(loop->GetStep(), 0.5f) << c.name;
        loop->Stop();
        EXPECT_EQ(rig.Instance(0)->FindIdleAnimation("filament_soild_loop", c.loopPane), loop) << c.name;
    }
}

TEST_F(FilamentLayoutTest, TheSameTypeTwiceRestartsTheLoopAndAnUnknownTypeTouchesNoPane)
{
    Build();
    FilamentParts* part = Part(0);
    part->SetType(true, 2);
    qmgl::scl::CAnimation* loop = part->GetLoopAnimation();
    ASSERT_NE(loop, nullptr);
    for (int32_t i = 0; i < 6; ++i)
        layout->StepAnimations();
    EXPECT_GT(loop->GetFrame(), 0.0f);
    part->SetType(true, 2);
    EXPECT_EQ(part->GetLoopAnimation(), loop) << "the idle instance of the pane is taken again";
    EXPECT_FLOAT_EQ(loop->GetFrame(), 0.0f);
    const std::vector<bool> before = LooksOwnFlags(0);
    EXPECT_FALSE(part->SetType(true, 7));
    EXPECT_EQ(LooksOwnFlags(0), before);
    EXPECT_EQ(part->GetLoopAnimation(), loop);
    EXPECT_TRUE(loop->IsPlaying()) << "the loop is kept";
    part->Cleanup();
    EXPECT_EQ(part->GetLoopAnimation(), nullptr);
    EXPECT_FALSE(loop->IsPlaying()) << "released";
}

TEST_F(FilamentLayoutTest, ChildTypeMarksOneChildUnlessAHintWasAsked)
{
    Build();
    FilamentParts* part = Part(0);
    part->SetType(true, 0);
    const struct {
        int32_t type;
        std::vector<bool> shown;
    } cases[] = {{2, {true, false, false, false}},
                 {1, {false, false, true, false}},
                 {0, {false, false, false, true}},
                 {3, {false, false, false, true}},
                 {4, {false, false, false, true}}};
    for (const auto& c : cases) {
        part->SetChildType(c.type);
        EXPECT_EQ(LooksOwnFlags(0), c.shown) << c.type;
    }
    part->SetChildType(5);
    EXPECT_EQ(LooksOwnFlags(0), (std::vector<bool>{false, false, false, true})) << "type 5 changes nothing";
    part->SetType(false, 0);
    const std::vector<bool> hint = LooksOwnFlags(0);
    part->SetChildType(2);
    EXPECT_EQ(LooksOwnFlags(0), hint) << "after a hint request";
}

TEST_F(FilamentLayoutTest, ThePointerTurnsPlacesAndScalesBeyondTheEpsilon)
{
    Build();
    FilamentParts* part = Part(0);
    qmgl::scl::CPane* root = part->GetRootPane();
    ASSERT_NE(root, nullptr);
    part->SetAngle(0.0f);
    EXPECT_FLOAT_EQ(root->GetRotation().z, 180.0f);
    part->SetRotation(1.5707964f);
    EXPECT_NEAR(root->GetRotation().z, 270.0f, 1e-3);
    const float z = root->GetTranslation().z;
    part->SetPosition(100.0f, -50.0f);
    EXPECT_FLOAT_EQ(root->GetTranslation().x, 100.0f);
    EXPECT_FLOAT_EQ(root->GetTranslation().y, -50.0f);
    EXPECT_FLOAT_EQ(root->GetTranslation().z, z);
    part->SetPosition(100.001f, -50.0f);
    EXPECT_FLOAT_EQ(root->GetTranslation().x, 100.0f) << "within the epsilon";
    part->SetPosition(100.002f, -50.0f);
    EXPECT_FLOAT_EQ(root->GetTranslation().x, 100.002f);
    part->SetScale(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(root->GetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(root->GetScaleY(), 0.25f);
    part->SetVisible(true);
    EXPECT_TRUE(ShownSelf(root));
    EXPECT_TRUE(part->IsVisible());
}

TEST_F(FilamentLayoutTest, TheCentreCircleIsSmallOnlyWithTheFinderRaisedAndTheSmallReticle)
{
    Build();
    Menu::OptionManager::GetInstance()->SetReticleSizeOption(1);
    const struct {
        const char* name;
        bool raised;
        int32_t missionKind;
        float scale;
    } cases[] = {{"raised, kind 0", true, 0, 0.75f}, {"raised, kind 3", true, 3, 1.0f}, {"lowered", false, 0, 1.0f}};
    for (const auto& c : cases) {
        mission.reset();
        mission = std::make_unique<testsupport::ScopedFinderMissionKind>(manager, c.missionKind);
        if (c.raised)
            players->player->RaiseFinder();
        else
            players->player->LowerFinder();
        layout->Update();
        EXPECT_FLOAT_EQ(rig.Pane("cmn_vexil_c_r")->GetScaleX(), c.scale) << c.name;
        EXPECT_FLOAT_EQ(rig.Pane("cmn_vexil_c_r")->GetScaleY(), c.scale) << c.name;
    }
    Menu::OptionManager::GetInstance()->SetReticleSizeOption(0);
    players->player->RaiseFinder();
    layout->Update();
    EXPECT_FLOAT_EQ(rig.Pane("cmn_vexil_c_r")->GetScaleX(), 1.0f) << "the normal reticle";
}

TEST_F(FilamentLayoutTest, TheAlertShowsThePanelOnceAndOffHidesAKindNinePanel)
{
    Build();
    layout->SetAlert(true);
    EXPECT_TRUE(layout->IsAlertPlaying());
    EXPECT_TRUE(rig.Playing("filament_alert_loop"));
    layout->SetAlert(true);
    EXPECT_EQ(PanelShows(), 1) << "the running loop does nothing";
    EXPECT_EQ(panel()->GetLastCall().caption, FilamentLayout::kAlertCaption);
    EXPECT_EQ(panel()->GetLastCall().text, -1);
    EXPECT_EQ(panel()->GetLastCall().value, 0);

    // The event layouts keep the caption kind; stand in for them.
    panel()->SetUnderWordPanelState(FilamentLayout::kAlertCaption);
    layout->SetAlert(false);
    EXPECT_EQ(panel()->GetLastCall().kind, PanelCall::kHide);
    EXPECT_FALSE(layout->IsAlertPlaying());
    panel()->ClearLog();
    layout->SetAlert(false);
    EXPECT_EQ(panel()->GetLastCall().kind, PanelCall::kHide) << "the idle loop still hides a kind-9 panel";
    panel()->ClearLog();
    panel()->SetUnderWordPanelState(4);
    layout->SetAlert(false);
    EXPECT_EQ(panel()->GetCallCount(), 0) << "another caption stays";
    layout->SetAlert(true);
    EXPECT_TRUE(layout->IsAlertPlaying());
    layout->StepAnimations();
    layout->StepAnimations();
    qmgl::scl::CAnimation* loop = rig.FindAnimation("filament_alert_loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_GT(loop->GetFrame(), 0.0f);

    panel()->ClearLog();
    layout->ResetAlert();
    EXPECT_EQ(panel()->GetLastCall().kind, PanelCall::kHide) << "any panel";
    EXPECT_FLOAT_EQ(loop->GetFrame(), 0.0f) << "back on its first frame";
    EXPECT_FLOAT_EQ(loop->GetStep(), 0.0f) << "and held there";
}

TEST_F(FilamentLayoutTest, TheLayoutIsQueuedWithItsPartsWhileShown)
{
    Build();
    layout->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued(), std::vector<const void*>{rig.LayoutOf(0)});
    layout->SetVisible(false);
    layout->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

TEST_F(FilamentLayoutTest, TheFilamentManagerStepsTheLayoutOnlyWhileNothingPauses)
{
    Build();
    Layout::SetFilamentLayout(layout.get());
    Game::FilamentManager filaments;
    filaments.Begin();
    FilamentParts* part = Part(0);
    part->SetType(true, 2);
    qmgl::scl::CAnimation* loop = part->GetLoopAnimation();
    ASSERT_NE(loop, nullptr);
    filaments.UpdateAlert();
    const float stepped = loop->GetFrame();
    EXPECT_GT(stepped, 0.0f);
    Game::PauseManager* pause = Game::PauseManager::GetInstance();
    pause->ChangePauseCount(1, true);
    pause->Update();
    filaments.UpdateAlert();
    EXPECT_FLOAT_EQ(loop->GetFrame(), stepped) << "paused";
    pause->ChangePauseCount(1, false);
    pause->Update();
    filaments.UpdateAlert();
    EXPECT_GT(loop->GetFrame(), stepped);
    filaments.Clear();
    Layout::SetFilamentLayout(nullptr);
}

TEST_F(FilamentLayoutTest, TheLayoutGoingTakesTheManagersFilamentsOffItsPanesFirst)
{
    Build();
    Layout::SetFilamentLayout(layout.get());
    qmgl::CCamera camera;
    camera.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, 10, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f,
                 10000.0f, 1.7777778f, 0.0f);
    testsupport::SearchTargetRig targets;
    ASSERT_NE(targets.AddEnemy(Math::Vector4{0, 0, 10, 1}), nullptr);
    targets.Update(&camera);
    Game::FilamentManager* filaments = Game::FilamentManager::GetInstance();
    filaments->Begin();
    filaments->TrackFinderGhosts(&camera);
    ASSERT_EQ(filaments->GetFinderGhosts().size(), 1u);
    Layout::FilamentParts* part = filaments->GetFinderGhosts().front()->parts;
    qmgl::scl::CPane* root = part->GetRootPane();
    ASSERT_NE(root, nullptr) << "on the layout's panes";
    part->SetVisible(true);

    // As the manager destroys a kind: the object goes, then its panes.
    layout.reset();
    EXPECT_TRUE(filaments->GetFinderGhosts().empty()) << "the parts went with the layout";
    EXPECT_FALSE(ShownSelf(root)) << "and hid their pointer while it was there";
    EXPECT_EQ(Layout::GetFilamentLayout(), nullptr) << "uninstalled";
    rig.ReleaseAll();
    for (int i = 0; i < 8; ++i) {
        queue->ProcessGraphics(nullptr);
        queue->ProcessData();
    }
    // None of these may reach the layout that is gone.
    filaments->UpdateAlert();
    filaments->TrackFinderGhosts(&camera);
    EXPECT_TRUE(filaments->GetFinderGhosts().empty()) << "nothing bound until the next Begin";
    filaments->Clear();
}

TEST_F(FilamentLayoutTest, ResettingTheHudTowardsPlayResetsTheAlert)
{
    manager->RequestLoad(FilamentLayout::kKind, false);
    manager->Update();
    LoadAndSetUp();
    FilamentLayout* loaded = Layout::GetFilamentLayout();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(dynamic_cast<TV_FilamentLayout*>(loaded), nullptr);
    // The event layouts' own step hides the panel both ways; the alert
    // reset hides it once more, towards play only.
    panel()->ClearLog();
    manager->ResetHudLayouts(false);
    EXPECT_EQ(panel()->GetCallCount(), 1) << "towards a menu the filament layout is left alone";
    panel()->ClearLog();
    manager->ResetHudLayouts(true);
    EXPECT_EQ(panel()->GetCallCount(), 2);
    EXPECT_EQ(panel()->GetLastCall().kind, PanelCall::kHide);
}

}  // namespace
