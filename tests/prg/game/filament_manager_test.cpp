// Filaments: which targets get one and keep it, their slots, where they sit
// on the rim, how they turn and shrink, when they hide, and the alert.
#include "game/filament_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/pause_manager.h"
#include "character/character_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/filament.h"
#include "game/finder/finder_customize_manager.h"
#include "layout/filament_layout.h"
#include "menu/option_manager.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/model/camera.h"
#include "support/search_target_builder.h"

namespace {

using Game::FilamentBase;
using Game::FilamentManager;
using Game::FinderFilament;
using Game::NavigateFilament;
using Math::Vector4;
namespace SO = Game::SearchObject;

constexpr float kDegrees = 3.14159265f / 180.0f;

class FilamentTest : public ::testing::Test {
protected:
    FilamentTest()
    {
        testsupport::ResetSearchObjectList();
        Layout::SetFilamentLayout(&layout);
        manager.Begin();
        // At the origin looking down +z.
        camera.Setup(Vector4{0, 0, 0, 1}, Vector4{0, 0, 10, 1}, Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 10000.0f,
                     1.7777778f, 0.0f);
    }
    ~FilamentTest() override
    {
        manager.Clear();
        Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
        Layout::SetFilamentLayout(nullptr);
        testsupport::ResetSearchObjectList();
        Menu::OptionManager::GetInstance()->SetDefaults();
        Character::SetPlayerCharacter(nullptr);
    }
    Game::Player::PlayerObject* Player(int32_t kind = 0)
    {
        Game::Player::PlayerObject* player = rig.Make(kind);
        if (player != nullptr)
            Character::SetPlayerCharacter(player->GetCharacter());
        return player;
    }

    testsupport::PlayerRig rig;
    Layout::FilamentLayout layout;
    FilamentManager manager;
    qmgl::CCamera camera;
    testsupport::SearchTargetBuilder targets;
};

TEST_F(FilamentTest, GhostsAndItemsWithinRangeKeepTheirFilament)
{
    targets.Add(SO::kTargetGhost, 7, -1, Vector4{100, 0, 10, 1}, 2000.0f, 2)
        .Add(SO::kTargetItem, 8, -1, Vector4{100, 0, 10, 1}, 10.0f, 2)
        .Install();
    manager.TrackFinderGhosts(&camera);
    manager.TrackFinderItems(&camera);
    ASSERT_EQ(manager.GetFinderGhosts().size(), 1u);
    const FinderFilament* ghost = manager.GetFinderGhosts().front();
    EXPECT_EQ(ghost->parts->GetGuided(), 1);
    EXPECT_EQ(ghost->parts->GetStyleType(), 2);
    EXPECT_EQ(ghost->parts->GetSlot(), 0);
    EXPECT_EQ(manager.GetFinderItems().front()->parts->GetSlot(), 1);

    // The same handle keeps its filament; 2000.5 is beyond the range.
    targets.Clear();
    targets.Add(SO::kTargetGhost, 7, -1, Vector4{100, 0, 10, 1}, 1500.0f, 1).Install();
    manager.TrackFinderGhosts(&camera);
    ASSERT_EQ(manager.GetFinderGhosts().size(), 1u);
    EXPECT_EQ(manager.GetFinderGhosts().front(), ghost);
    EXPECT_EQ(ghost->type, 1) << "refreshed";
    targets.Clear();
    targets.Add(SO::kTargetGhost, 7, -1, Vector4{100, 0, 10, 1}, 2000.5f).Install();
    manager.TrackFinderGhosts(&camera);
    EXPECT_TRUE(manager.GetFinderGhosts().empty());
    EXPECT_EQ(manager.AcquireSlot(), 0) << "its slot is free again";

    // A closed search gate and a missing layout leave the lists empty.
    targets.Clear();
    targets.Add(SO::kTargetGhost, 7, -1, Vector4{100, 0, 10, 1}, 10.0f).Install();
    SO::SetSearchActive(false);
    manager.TrackNavigateGhosts(&camera);
    EXPECT_TRUE(manager.GetNavigateGhosts().empty());
    SO::SetSearchActive(true);
    Layout::SetFilamentLayout(nullptr);
    manager.Begin();
    manager.TrackNavigateGhosts(&camera);
    EXPECT_TRUE(manager.GetNavigateGhosts().empty());
}

TEST_F(FilamentTest, HintFilamentsOnlyWithoutGhostFilaments)
{
    targets.Add(SO::kTargetHint, 0, 5, Vector4{100, 0, 10, 1}, 90000.0f)
        .Add(SO::kTargetEventCharacter, 3, 6, Vector4{100, 0, 10, 1}, 5.0f)
        .Install();
    manager.TrackFinderGhosts(&camera);
    manager.TrackFinderHints(&camera);
    ASSERT_EQ(manager.GetFinderHints().size(), 2u) << "any distance";
    EXPECT_EQ(manager.GetFinderHints().front()->parts->GetGuided(), 0);
    targets.Add(SO::kTargetGhost, 9, -1, Vector4{100, 0, 10, 1}, 10.0f).Install();
    manager.TrackFinderGhosts(&camera);
    manager.TrackFinderHints(&camera);
    EXPECT_TRUE(manager.GetFinderHints().empty());

    // Navigate hints need search level 0.
    manager.TrackNavigateHints(&camera);
    EXPECT_TRUE(manager.GetNavigateHints().empty());
    SO::SetLevel(0);
    manager.TrackNavigateHints(&camera);
    ASSERT_EQ(manager.GetNavigateHints().size(), 2u);
    EXPECT_EQ(manager.GetNavigateHints().front()->searchLevel, 0);
}

TEST_F(FilamentTest, TheHundredAndFirstFilamentSharesSlotMinusOne)
{
    for (int32_t i = 0; i < 101; ++i)
        targets.Add(SO::kTargetItem, 100 + i, -1, Vector4{100, 0, 10, 1}, 10.0f);
    targets.Install();
    manager.TrackFinderItems(&camera);
    ASSERT_EQ(manager.GetFinderItems().size(), 101u);
    EXPECT_EQ(manager.GetFinderItems().back()->parts->GetSlot(), -1);

    // Drop the targets of slots 3 and 7; a new one in that same frame still
    // finds every slot taken, the next one takes slot 3.
    targets.Clear();
    for (int32_t i = 0; i < 101; ++i) {
        if (i != 3 && i != 7)
            targets.Add(SO::kTargetItem, 100 + i, -1, Vector4{100, 0, 10, 1}, 10.0f);
    }
    targets.Add(SO::kTargetItem, 800, -1, Vector4{100, 0, 10, 1}, 10.0f).Install();
    manager.TrackFinderItems(&camera);
    ASSERT_EQ(manager.GetFinderItems().size(), 100u);
    EXPECT_EQ(manager.GetFinderItems().back()->parts->GetSlot(), -1);
    targets.Add(SO::kTargetItem, 900, -1, Vector4{100, 0, 10, 1}, 10.0f).Install();
    manager.TrackFinderItems(&camera);
    ASSERT_EQ(manager.GetFinderItems().size(), 101u);
    EXPECT_EQ(manager.GetFinderItems().back()->GetTargetHandle(), 900u);
    EXPECT_EQ(manager.GetFinderItems().back()->parts->GetSlot(), 3);
    manager.ReleaseSlot(-1);
    manager.ReleaseSlot(100);
    EXPECT_EQ(manager.AcquireSlot(), 7);
}

TEST_F(FilamentTest, VisibilityByTheBoxAndBehindTheCamera)
{
    const struct {
        const char* what;
        std::vector<Vector4> points;
        bool shown;
    } cases[] = {
        {"outside the box", {{100, 0, 10, 1}, {100, 0, 10, 1}, {100, 0, 10, 1}}, true},
        {"one point in the box", {{100, 0, 10, 1}, {0.1f, 0, 10, 1}, {100, 0, 10, 1}}, false},
        {"straight behind", {{0, 0, -10, 1}, {0, 0, -10, 1}, {0, 0, -10, 1}}, true},
    };
    for (const auto& c : cases) {
        targets.Clear();
        targets.Add(SO::kTargetGhost, 1, -1, c.points, 10.0f).Install();
        manager.TrackFinderGhosts(&camera);
        manager.PlaceFinderGhosts();
        ASSERT_EQ(manager.GetFinderGhosts().size(), 1u) << c.what;
        EXPECT_EQ(manager.GetFinderGhosts().front()->parts->IsVisible(), c.shown) << c.what;
        EXPECT_EQ(manager.IsEveryGhostFilamentShown(), c.shown) << c.what;
        manager.Clear();
    }
    EXPECT_TRUE(manager.IsEveryGhostFilamentShown()) << "an empty list";
}

TEST_F(FilamentTest, APhotoPhaseHidesEveryFilament)
{
    targets.Add(SO::kTargetGhost, 1, -1, Vector4{0, 0, -10, 1}, 10.0f).Install();
    manager.TrackFinderGhosts(&camera);
    manager.Clear();
    targets.Clear();
    targets.Add(SO::kTargetHint, 0, 4, Vector4{0, 0, -10, 1}, 10.0f).Install();
    manager.TrackFinderHints(&camera);
    ASSERT_TRUE(manager.IsEveryHintFilamentShown());
    Game::Direction::PhotoPhaseManager::GetInstance()->StartNormal(1, false);
    manager.PlaceFinderHints();
    EXPECT_FALSE(manager.GetFinderHints().front()->parts->IsVisible());
    EXPECT_FALSE(manager.IsEveryHintFilamentShown());
}

TEST_F(FilamentTest, TheViewGivesYawAndPitchOffsetsOfTheTarget)
{
    const struct {
        const char* what;
        Vector4 point;
        float yaw;
        float pitch;
    } cases[] = {
        {"ahead", {0, 0, 10, 1}, 0.0f, 0.0f},
        {"45 degrees to +x", {10, 0, 10, 1}, -45.0f * kDegrees, 0.0f},
        {"45 degrees to -x", {-10, 0, 10, 1}, 45.0f * kDegrees, 0.0f},
        {"45 degrees up", {0, 10, 10, 1}, 0.0f, 45.0f * kDegrees},
        {"45 degrees down", {0, -10, 10, 1}, 0.0f, -45.0f * kDegrees},
    };
    for (const auto& c : cases) {
        SO::SearchTargetEntry entry;
        entry.points[0] = entry.points[1] = entry.points[2] = c.point;
        FinderFilament filament(entry);
        filament.offset = Vector4{9, 9, 0, 0};
        filament.Update(&camera);
        EXPECT_NEAR(filament.offset.x, c.yaw, 1e-5f) << c.what;
        EXPECT_NEAR(filament.offset.y, c.pitch, 1e-5f) << c.what;
        EXPECT_EQ(filament.previousOffset.x, 9.0f) << c.what;
        EXPECT_EQ(filament.behind, 0) << c.what;
    }

    // Behind and steep above: folded over the top of the view.
    {
        SO::SearchTargetEntry entry;
        entry.points[0] = entry.points[1] = entry.points[2] = Vector4{0.1f, 100, -1, 1};
        FinderFilament filament(entry);
        filament.Update(&camera);
        EXPECT_EQ(filament.behind, 1);
        EXPECT_NEAR(filament.offset.x, -std::atan(0.1f), 1e-4f);
        EXPECT_NEAR(filament.offset.y, 3.14159265f, 1e-5f);
    }

    // A camera pitched down 30 degrees sees a level target 30 degrees up.
    camera.Setup(Vector4{0, 0, 0, 1}, Vector4{0, -std::tan(30.0f * kDegrees) * 10.0f, 10, 1}, Vector4{0, 1, 0, 0},
                 0.0f, 1.0f, 1.0f, 10000.0f, 1.7777778f, 0.0f);
    SO::SearchTargetEntry entry;
    entry.points[0] = entry.points[1] = entry.points[2] = Vector4{0, 0, 10, 1};
    FinderFilament filament(entry);
    filament.Update(&camera);
    EXPECT_NEAR(filament.offset.y, 30.0f * kDegrees, 1e-5f);
}

TEST_F(FilamentTest, ThePointerSnapsAcrossTheBackAndOtherwiseEasesTheShortWay)
{
    SO::SearchTargetEntry entry;
    FinderFilament filament(entry);
    filament.reset = 0;

    // 170 degrees towards -170: a quarter of the 20 degrees through 180.
    filament.offset = Vector4{std::sin(170.0f * kDegrees), std::cos(170.0f * kDegrees), 0, 0};
    filament.previousOffset = filament.offset;
    const float eased = FilamentBase::SmoothPointerAngle(filament, 170.0f * kDegrees, 0.0f);
    EXPECT_NEAR(eased, 175.0f * kDegrees, 1e-5f);

    // The yaw offset crosses the back of the view: the new angle at once.
    filament.previousOffset = Vector4{2.0f, 0, 0, 0};
    filament.offset = Vector4{-2.0f, 0, 0, 0};
    EXPECT_TRUE(filament.HasAngleJump());
    EXPECT_NEAR(FilamentBase::SmoothPointerAngle(filament, -1.0f, 0.0f), 1.5707964f, 1e-6f);
    filament.previousOffset = Vector4{-1.0f, 0, 0, 0};
    EXPECT_FALSE(filament.HasAngleJump());
    EXPECT_NEAR(FilamentBase::SmoothPointerAngle(filament, -1.0f, 0.0f), -1.0f + 0.25f * (1.5707964f + 1.0f), 1e-6f);
    filament.reset = 1;
    EXPECT_TRUE(filament.HasAngleJump()) << "a new or reset marker";
}

TEST_F(FilamentTest, TheScaleFallsWithDistance)
{
    const struct {
        float distance;
        int32_t level;
        float scale;
    } cases[] = {
        {150.0f, 1, 0.75f}, {200.0f, 1, 0.75f}, {275.0f, 1, 0.625f}, {350.0f, 0, 0.5f},
        {900.0f, 1, 0.5f},  {275.9f, 1, 0.625f}, {900.0f, -1, 0.75f},
    };
    for (const auto& c : cases) {
        SO::SearchTargetEntry entry;
        entry.distance = c.distance;
        FinderFilament finder(entry);
        NavigateFilament navigate(entry);
        navigate.searchLevel = c.level;
        float sx = 0.0f;
        float sy = 0.0f;
        if (c.level == 1) {
            finder.pointerAngle = 0.3f;
            finder.UpdateScale(&sx, &sy);
            EXPECT_FLOAT_EQ(sx, c.scale) << c.distance;
            EXPECT_FLOAT_EQ(sy, c.scale) << c.distance;
        }
        navigate.UpdateScale(&sx, &sy);
        EXPECT_FLOAT_EQ(sx, c.scale) << c.distance << " level " << c.level;
        EXPECT_FLOAT_EQ(sy, c.scale) << c.distance << " level " << c.level;
    }
}

TEST_F(FilamentTest, TheRimShrinksWithTheSmallReticle)
{
    SO::SearchTargetEntry entry;
    FinderFilament filament(entry);
    EXPECT_EQ(filament.UpdatePosition().y, 480.0f) << "pointing up";
    filament.pointerAngle = 1.5707964f;
    EXPECT_EQ(filament.UpdatePosition().x, -922.0f) << "truncated";
    Game::Player::PlayerObject* player = Player();
    ASSERT_NE(player, nullptr);
    player->RaiseFinder();
    Menu::OptionManager::GetInstance()->SetReticleSizeOption(1);
    filament.pointerAngle = 0.0f;
    EXPECT_EQ(filament.UpdatePosition().y, 400.0f);
    player->LowerFinder();
    EXPECT_EQ(filament.UpdatePosition().y, 480.0f) << "only with the Finder raised";
}

TEST_F(FilamentTest, TheAlertNeedsALivingAlertedPlayerWithThePart)
{
    manager.UpdateAlert();
    EXPECT_FALSE(layout.IsAlertPlaying()) << "no player";
    EXPECT_EQ(layout.GetAnimationSteps(), 1);
    Game::Player::PlayerObject* player = Player(0);
    ASSERT_NE(player, nullptr);
    player->RaiseEnemyAlert();
    manager.UpdateAlert();
    EXPECT_FALSE(layout.IsAlertPlaying()) << "without part 2";
    Game::Player::FinderCustomizeManager* custom = Game::Player::FinderCustomizeManager::GetInstance();
    custom->SetPartOwned(2, true);
    custom->SetPartEnabled(2, true);
    manager.UpdateAlert();
    EXPECT_TRUE(layout.IsAlertPlaying());
    player->GetCharacter()->hitPoints = 0;
    manager.UpdateAlert();
    EXPECT_FALSE(layout.IsAlertPlaying()) << "no life left";

    // Animations step only while nothing pauses the game.
    Game::PauseManager* pause = Game::PauseManager::GetInstance();
    pause->ChangePauseCount(1, true);
    pause->Update();
    const int32_t steps = layout.GetAnimationSteps();
    manager.UpdateAlert();
    EXPECT_EQ(layout.GetAnimationSteps(), steps);
    pause->ChangePauseCount(1, false);
    pause->Update();
    manager.UpdateAlert();
    EXPECT_EQ(layout.GetAnimationSteps(), steps + 1);

    // Without a bound layout nothing happens.
    Layout::SetFilamentLayout(nullptr);
    manager.Begin();
    manager.UpdateAlert();
    EXPECT_EQ(layout.GetAnimationSteps(), steps + 1);
}

}  // namespace
