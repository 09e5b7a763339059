// The main Finder layout: the parts of each mission kind, the starting
// record, the lookup for the current mission, the chance and special-shot
// animations, the display modes, the roll of the frame panes, the show and
// hide rules, the frame's sway and option, and what it queues for drawing.
#include "layout/finder/main_finder_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/finder/customize/finder_customize_manager.h"
#include "layout/finder/finder_capture_frame.h"
#include "layout/finder/finder_controller.h"
#include "layout/finder/gauge/finder_enemy_hp_gauge.h"
#include "layout/finder/gauge/finder_film_gauge.h"
#include "layout/finder/gauge/finder_hide_gauge.h"
#include "layout/finder/finder_lens_selecter.h"
#include "layout/finder/gauge/finder_life_gauge.h"
#include "layout/finder/finder_reticle.h"
#include "layout/finder/gauge/finder_spirit_gauge.h"
#include "layout/finder/finder_target_counter.h"
#include "layout/finder/gauge/finder_wet_gauge.h"
#include "layout/layout_draw_item.h"
#include "character/option/option_manager.h"
#include "prg/layout/finder/main_finder_rig.h"
#include "system/memory/arenas.h"

namespace {

using Layout::FinderHudState;
using Layout::FinderLayout;
using Layout::MainFinderLayout;
using findertest::ExistingParts;
using findertest::Holders;
using testsupport::AnimationStep;

// Every existing part's visibility flag but the controller's, by holder order.
std::vector<bool> PartVisibility(const MainFinderLayout& hud)
{
    std::vector<bool> shown;
    for (const auto& [name, part] : Holders(hud))
        if (part != nullptr && std::string(name) != "controller")
            shown.push_back(part->IsVisible());
    return shown;
}

FinderHudState Level(int32_t level, float charge = 0.0f)
{
    FinderHudState state = Layout::InitialFinderHudState();
    state.grade = level;
    state.charge = charge;
    return state;
}

std::optional<AnimationStep> Find(const std::vector<AnimationStep>& step, const char* name)
{
    for (const AnimationStep& s : step)
        if (s.name == name)
            return s;
    return std::nullopt;
}

class MainFinderLayoutTest : public findertest::MainFinderFixture {};

TEST_F(MainFinderLayoutTest, EachMissionKindHasItsOwnParts)
{
    const std::vector<std::string> regular = {"capture", "centre", "reticle", "lamp",  "life", "spirit",
                                              "enemy",   "counter", "wet",    "lens", "film", "controller"};
    struct Case {
        int32_t missionKind;
        std::vector<std::string> parts;
    };
    for (const Case& c : {Case{0, regular}, Case{1, regular}, Case{2, regular},
                          Case{3, {"life", "spirit", "wet", "hide", "controller"}}}) {
        SCOPED_TRACE(c.missionKind);
        MainFinderLayout* made = Make(c.missionKind);
        EXPECT_EQ(ExistingParts(*made), c.parts);
    }
}

TEST_F(MainFinderLayoutTest, ThePartsComeFromAndGoBackToTheLayoutDataArena)
{
    qmgl::IMemoryAllocator* arena = System::get_layout_data_allocator();
    ASSERT_NE(arena, nullptr);
    SetMissionKind(0);
    testsupport::FinderLayoutRig screen;
    screen.Build(testsupport::kFinderLayoutKind);
    const int32_t before = arena->GetAllocationCount();
    {
        MainFinderLayout layout(screen.Instance());
        EXPECT_GE(arena->GetAllocationCount(), before + 12) << "twelve parts in mission kind 0";
    }
    EXPECT_EQ(arena->GetAllocationCount(), before);
    screen.Release();
    for (int i = 0; i < 8; ++i)
        queue->ProcessGraphics(nullptr);
}

TEST_F(MainFinderLayoutTest, TheLayoutStartsFromTheInitialRecord)
{
    static_assert(std::is_trivially_copyable_v<FinderHudState>);
    MainFinderLayout* made = Make(0);
    FinderHudState expected{};
    expected.enemyGauge = 1;
    EXPECT_EQ(std::memcmp(&made->GetHudState(), &expected, sizeof expected), 0);
    EXPECT_EQ(made->GetDrawState(), FinderLayout::kDrawNothing);
    EXPECT_TRUE(made->IsFrameShown());
    EXPECT_FALSE(rig->Shown("black_screen_all")) << "hidden at binding";
    EXPECT_FALSE(rig->Shown("photo_frame_all"));
    for (const char* name : {"target_all", "sub_target_all", "main_lock_marker", "sub_lock_marker", "slow_marker"})
        EXPECT_FALSE(rig->Shown(name)) << name << ": the marker templates are hidden";
    EXPECT_TRUE(rig->recorder.IsPlaying("view_frame_eff"));
}

TEST_F(MainFinderLayoutTest, ThePartsTakeTheFramesRecord)
{
    Make(0);
    SetFinderUp(true);
    FinderHudState state = Level(0, 0.5f);
    Feed(state);
    EXPECT_EQ(rig->Pane("film_body")->GetScaleX(), 0.5f) << "the film gauge's charge bar";
    state.charge = 0.25f;
    Feed(state);
    EXPECT_EQ(rig->Pane("film_body")->GetScaleX(), 0.25f);
}

TEST_F(MainFinderLayoutTest, TheCurrentMissionsLayoutIsBuiltOnceItsKindIsLoaded)
{
    SetMissionKind(0);
    EXPECT_EQ(MainFinderLayout::GetForCurrentMission(), nullptr) << "kind 105 not loaded";
    manager->RequestLoad(testsupport::kFinderLayoutKind, false);
    manager->Update();
    LoadAndSetUp();
    MainFinderLayout* found = MainFinderLayout::GetForCurrentMission();
    ASSERT_NE(found, nullptr) << "built over the loaded kind (its file is missing: no panes)";
    EXPECT_EQ(MainFinderLayout::GetForCurrentMission(), found) << "built once";
    SetMissionKind(3);
    EXPECT_EQ(MainFinderLayout::GetForCurrentMission(), nullptr) << "kind 107 not loaded";
    SetMissionKind(4);
    EXPECT_EQ(MainFinderLayout::GetForCurrentMission(), nullptr) << "no Finder layout for mission kind 4";
    found->UpdateHud(false);  // nothing bound: every step is skipped
    EXPECT_EQ(found->GetDrawState(), FinderLayout::kDrawNothing);
}

TEST_F(MainFinderLayoutTest, TheDisplayModeIsSharedAndKeepsValuesOutsideItsRange)
{
    FinderLayout::SetDisplayMode(1);
    FinderLayout::SetDisplayMode(7);
    EXPECT_EQ(FinderLayout::GetDisplayMode(), 1);
    FinderLayout::SetDisplayMode(-1);
    EXPECT_EQ(FinderLayout::GetDisplayMode(), 1);
    Layout::SetFinderDisplayMode(3);
    EXPECT_EQ(FinderLayout::GetDisplayMode(), 3) << "the player module's name for the same mode";
}

TEST_F(MainFinderLayoutTest, CaptureLevelsPlayTheChanceAndTheSpecialShot)
{
    MainFinderLayout* made = Make(0);
    SetFinderUp(true);
    Feed(Level(0));
    EXPECT_EQ(made->GetDrawState(), FinderLayout::kDrawHud);
    EXPECT_FALSE(Find(rig->recorder.Playing(), "chance_effect"));

    Feed(Level(2));
    std::optional<AnimationStep> chance = Find(rig->recorder.Playing(), "chance_effect");
    ASSERT_TRUE(chance);
    EXPECT_GT(chance->speed, 0.0f);
    EXPECT_FALSE(Find(rig->recorder.Playing(), "morrowvane_start")) << "level 2 is no special shot";

    Feed(Level(3));
    std::optional<AnimationStep> start = Find(rig->recorder.Playing(), "morrowvane_start");
    ASSERT_TRUE(start);
    EXPECT_GT(start->speed, 0.0f);
    // The effect waits for the start to end, then repeats while level 3 lasts.
    int32_t frames = 0;
    while (rig->recorder.IsPlaying("morrowvane_start") && frames < 200) {
        EXPECT_FALSE(rig->recorder.IsPlaying("morrowvane_effect"));
        Feed(Level(3));
        ++frames;
    }
    EXPECT_LT(frames, 200);
    Feed(Level(3));
    EXPECT_TRUE(rig->recorder.IsPlaying("morrowvane_effect"));

    Feed(Level(1));
    chance = Find(rig->recorder.Playing(), "chance_effect");
    start = Find(rig->recorder.Playing(), "morrowvane_start");
    ASSERT_TRUE(chance);
    ASSERT_TRUE(start);
    EXPECT_LT(chance->speed, 0.0f) << "backwards";
    EXPECT_LT(start->speed, 0.0f) << "backwards";
    EXPECT_FALSE(rig->recorder.IsPlaying("morrowvane_effect"));
}

TEST_F(MainFinderLayoutTest, FromLevelThreeToFourNothingIsReplayed)
{
    Make(0);
    SetFinderUp(true);
    Feed(Level(3));
    for (int32_t i = 0; i < 100 && rig->recorder.IsPlaying("chance_effect"); ++i)
        Feed(Level(3));
    ASSERT_FALSE(rig->recorder.IsPlaying("chance_effect"));
    rig->recorder.trace.clear();
    Feed(Level(4));
    Feed(Level(4));
    EXPECT_FALSE(rig->recorder.Played("chance_effect", true));
    EXPECT_FALSE(rig->recorder.Played("chance_effect", false));
    EXPECT_FALSE(rig->recorder.Played("morrowvane_start", false));
}

TEST_F(MainFinderLayoutTest, TheHideModeRunsItsLightsAndNeverTheChance)
{
    MainFinderLayout* made = Make(3);
    SetFinderUp(true);
    for (int32_t level : {0, 2, 3, 3, 1})
        Feed(Level(level, 1.0f));
    EXPECT_FALSE(rig->recorder.Played("chance_effect", true));
    EXPECT_FALSE(rig->recorder.Played("morrowvane_start", true));
    EXPECT_TRUE(rig->recorder.Played("light_normal_loop", true)) << "the light machine started";
    EXPECT_NE(made->GetLightState(), 0);
}

TEST_F(MainFinderLayoutTest, DisplayModesHideFramesAndParts)
{
    MainFinderLayout* made = Make(0);
    SetFinderUp(true);
    Game::Player::FinderCustomizeManager* custom = Game::Player::FinderCustomizeManager::GetInstance();
    custom->SetPartOwned(0, true);
    custom->SetPartEnabled(0, true);
    FinderHudState state = Level(0);
    state.targetAimed = 1;
    struct Case {
        int32_t mode;
        bool frame1280;
        bool moya;
        bool frameParts;
        bool partsShown;
    };
    for (const Case& c : {Case{0, true, true, true, true}, Case{1, false, true, true, true},
                          Case{2, false, false, true, true}, Case{3, false, false, false, false}}) {
        SCOPED_TRACE(c.mode);
        FinderLayout::SetDisplayMode(c.mode);
        Feed(state);
        EXPECT_EQ(made->GetShownDisplayMode(), c.mode);
        EXPECT_EQ(rig->Shown("finder_frame_1280"), c.frame1280);
        EXPECT_EQ(rig->Shown("finder_frame_1280_moya"), c.moya);
        EXPECT_EQ(rig->Shown("finder_frame_parts"), c.frameParts);
        EXPECT_TRUE(rig->Shown("target_parts")) << "the markers stay";
        EXPECT_EQ(PartVisibility(*made), std::vector<bool>(11, c.partsShown));
    }
    FinderLayout::SetDisplayMode(7);
    Feed(state);
    EXPECT_EQ(made->GetShownDisplayMode(), 3) << "7 is no mode";
}

TEST_F(MainFinderLayoutTest, AHiddenFrameTakesItsPanesAndTheMarkersAway)
{
    MainFinderLayout* made = Make(0);
    SetFinderUp(true);
    FinderLayout::SetDisplayMode(0);
    made->SetFrameShown(false);
    Feed(Level(0));
    for (const char* name : {"finder_frame_parts", "target_parts", "finder_frame_1280", "finder_frame_1280_moya"})
        EXPECT_FALSE(rig->Shown(name)) << name;
    EXPECT_TRUE(made->GetLifeGauge()->IsVisible()) << "the parts keep their own rules";
    made->SetFrameShown(true);
    Feed(Level(0));
    for (const char* name : {"finder_frame_parts", "target_parts", "finder_frame_1280", "finder_frame_1280_moya"})
        EXPECT_TRUE(rig->Shown(name)) << name;
}

TEST_F(MainFinderLayoutTest, TheHideModeKeepsItsPartsInDisplayModeThree)
{
    MainFinderLayout* made = Make(3);
    SetFinderUp(true);
    FinderLayout::SetDisplayMode(3);
    Feed(Level(0));
    EXPECT_EQ(PartVisibility(*made), std::vector<bool>(4, true)) << "life, spirit, wet and hide";
    EXPECT_TRUE(rig->Shown("LIGHT_ALL_prg"));
}

TEST_F(MainFinderLayoutTest, TheEnemyGaugeNeedsATargetAndItsPermission)
{
    MainFinderLayout* made = Make(0);
    SetFinderUp(true);
    struct Case {
        uint8_t aimed;
        uint8_t enabled;
        bool shown;
    };
    for (const Case& c : {Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, true}}) {
        FinderHudState state = Level(0);
        state.targetAimed = c.aimed;
        state.enemyGauge = c.enabled;
        Feed(state);
        EXPECT_EQ(made->GetEnemyGauge()->IsVisible(), c.shown) << int{c.aimed} << int{c.enabled};
    }
}

TEST_F(MainFinderLayoutTest, TheTwoLensMissionsShowTheLensSelectorWithoutPartZero)
{
    ASSERT_FALSE(Game::Player::FinderCustomizeManager::GetInstance()->IsPartActive(0));
    for (const int32_t missionKind : {0, 1}) {
        MainFinderLayout* made = Make(missionKind);
        SetFinderUp(true);
        Feed(Level(0));
        EXPECT_EQ(made->GetLensSelector()->IsVisible(), missionKind == 1) << missionKind;
    }
}

TEST_F(MainFinderLayoutTest, ARollChangeWithinTheToleranceWritesNoPane)
{
    constexpr double kPi = 3.14159265358979323846;
    MainFinderLayout* made = Make(0);
    SetFinderUp(true);
    FinderHudState state = Level(0);
    state.rollAngle = 0.5f;
    Feed(state);
    const float degrees = static_cast<float>(0.5 * 180.0 / kPi);
    for (const char* name : {"black_screen_all", "capture_frame_all", "reticle_all", "photo_frame_all"})
        EXPECT_EQ(rig->Pane(name)->GetRotation().z, degrees) << name;

    // Just under the tolerance in degrees: nothing is written.
    state.rollAngle = static_cast<float>((degrees + 0.0011f) * kPi / 180.0);
    Feed(state);
    EXPECT_EQ(rig->Pane("reticle_all")->GetRotation().z, degrees);
    state.rollAngle = static_cast<float>((degrees + 0.01f) * kPi / 180.0);
    Feed(state);
    EXPECT_NE(rig->Pane("reticle_all")->GetRotation().z, degrees);

    // The lamp, enemy gauge and counter stay upright against the offset.
    state.rollOffset = 0.25f;
    Feed(state);
    const float upright = static_cast<float>(-0.25 * 180.0 / kPi);
    for (const Layout::LayoutParts* part : {static_cast<const Layout::LayoutParts*>(made->GetLamp()),
                                            static_cast<const Layout::LayoutParts*>(made->GetEnemyGauge()),
                                            static_cast<const Layout::LayoutParts*>(made->GetTargetCounter())}) {
        ASSERT_NE(part->GetRootPane(), nullptr);
        EXPECT_EQ(part->GetRootPane()->GetRotation().z, upright);
    }
}

TEST_F(MainFinderLayoutTest, ThePhotoPhaseLeavesOnlyThePhotoFrameAndTheMarkers)
{
    MainFinderLayout* made = Make(0);
    SetFinderUp(true);
    Feed(Level(0), true);
    EXPECT_TRUE(rig->Shown("photo_frame_all"));
    EXPECT_TRUE(rig->Shown("target_parts"));
    EXPECT_EQ(PartVisibility(*made), std::vector<bool>(11, false));
    EXPECT_FALSE(made->GetController()->IsVisible());
    Feed(Level(0));
    EXPECT_FALSE(rig->Shown("photo_frame_all")) << "the next frame restores the rules";
    EXPECT_TRUE(made->GetLifeGauge()->IsVisible());

    FinderHudState hidden = Level(0);
    hidden.altSpare = 1;  // a hide request
    Feed(hidden);
    EXPECT_FALSE(rig->Shown("photo_frame_all"));
    EXPECT_FALSE(made->GetLifeGauge()->IsVisible());
}

TEST_F(MainFinderLayoutTest, TheFrameSwaysWithThePadAndFollowsTheReticleOption)
{
    Menu::OptionManager::GetInstance()->SetReticleSizeOption(0);
    Make(0);
    SetFinderUp(true);
    EXPECT_FALSE(rig->Shown("Null_sub_finder_frame"));
    FinderHudState state = Level(0);
    state.frameSwayX = 0.5f;
    state.frameSwayY = -0.25f;
    Menu::OptionManager::GetInstance()->SetReticleSizeOption(1);
    Feed(state);
    EXPECT_EQ(rig->Pane("finder_frame")->GetTranslation().x, 10.0f);
    EXPECT_EQ(rig->Pane("finder_frame")->GetTranslation().y, -5.0f);
    EXPECT_TRUE(rig->Shown("Null_sub_finder_frame"));
    Menu::OptionManager::GetInstance()->SetReticleSizeOption(0);
}

TEST_F(MainFinderLayoutTest, TheHudDrawsOnlyWhileTheFinderIsUp)
{
    MainFinderLayout* made = Make(0);
    testsupport::FinderLayoutRig partA;
    testsupport::FinderLayoutRig partB;
    partA.Build(testsupport::kFinderLayoutKind);
    partB.Build(testsupport::kFinderLayoutKind);
    made->SetPartSlot(0, partA.Instance());
    made->SetPartSlot(2, partB.Instance());
    auto queued = [&] {
        std::vector<const void*> layouts;
        for (const Graphics::LayoutEntry* entry : Frame()->layoutQueue)
            layouts.push_back(entry->layout);
        Frame()->layoutQueue.clear();
        return layouts;
    };

    made->QueueDraw(Frame(), nullptr);
    EXPECT_TRUE(queued().empty()) << "draw state 0";
    made->QueueMainDraw(Frame());
    EXPECT_EQ(queued(), (std::vector<const void*>{rig->Instance()->GetLayout()})) << "whatever the draw state";

    SetFinderUp(true);
    Feed(Level(0));
    made->QueueDraw(Frame(), nullptr);
    EXPECT_EQ(queued(), (std::vector<const void*>{rig->Instance()->GetLayout(), partA.Instance()->GetLayout(),
                                                  partB.Instance()->GetLayout()}));
    made->HideHud();
    made->QueueDraw(Frame(), nullptr);
    EXPECT_TRUE(queued().empty());
    Feed(Level(0));
    SetFinderUp(false);
    Feed(Level(0));
    EXPECT_EQ(made->GetDrawState(), FinderLayout::kDrawNothing) << "lowered";
    made->SetPartSlot(0, nullptr);
    made->SetPartSlot(2, nullptr);
    partA.Release();
    partB.Release();
    for (int i = 0; i < 8; ++i)
        queue->ProcessGraphics(nullptr);
}

TEST_F(MainFinderLayoutTest, AResetPutsTheChanceAndTheSpecialShotBack)
{
    MainFinderLayout* made = Make(0);
    SetFinderUp(true);
    Feed(Level(3));
    made->Reset();
    Feed(Level(3));
    EXPECT_TRUE(rig->recorder.IsPlaying("chance_effect")) << "the level counts as new after a reset";
    std::optional<AnimationStep> start = Find(rig->recorder.Playing(), "morrowvane_start");
    ASSERT_TRUE(start);
    EXPECT_GT(start->speed, 0.0f);
}

}  // namespace
