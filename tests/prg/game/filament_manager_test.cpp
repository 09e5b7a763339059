// Filaments: which targets get one and keep it, their slots, where they sit
// on the rim, how they turn and shrink, when they hide, and the alert.
#include "game/filament_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "system/pause_manager.h"
#include "character/character_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/filament.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/event2d/layout_handle.h"
#include "layout/finder/filament_layout.h"
#include "character/option/option_manager.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/model/camera.h"
#include "support/item/search_target_rig.h"
#include "system/input/input_actions.h"
#include "support/app/game_layout_services_scope.h"

namespace {

using Game::FilamentBase;
using Game::FilamentManager;
using Game::FinderFilament;
using Game::NavigateFilament;
using Math::Vector4;
using SO = Game::SearchObject;

constexpr float kDegrees = 3.14159265f / 180.0f;

class FilamentTest : public ::testing::Test {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    FilamentTest()
    {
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
        targets.Clear();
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
    // Without layout files: the parts stay unbound and keep their flags.
    Layout::FilamentLayout layout{nullptr};
    FilamentManager manager;
    qmgl::CCamera camera;
    testsupport::SearchTargetRig targets;
};

TEST_F(FilamentTest, GhostsAndItemsWithinRangeKeepTheirFilament)
{
    // The player stands at the origin: distances count from there.
    ASSERT_NE(Player(), nullptr);
    Character::CharacterObject* ghost = targets.AddEnemy(Vector4{0, 0, 2000, 1}, 2);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(targets.AddProjectile(Vector4{0, 0, 10, 1}), nullptr);
    targets.Update(&camera);
    manager.TrackFinderGhosts(&camera);
    manager.TrackFinderItems(&camera);
    ASSERT_EQ(manager.GetFinderGhosts().size(), 1u);
    const FinderFilament* filament = manager.GetFinderGhosts().front();
    EXPECT_FALSE(filament->parts->IsHint()) << "a guided ghost";
    EXPECT_EQ(filament->parts->GetType(), 2);
    EXPECT_EQ(filament->parts->GetSlot(), 0);
    EXPECT_EQ(manager.GetFinderItems().front()->parts->GetSlot(), 1);

    // The same key keeps its filament; 2000.5 is beyond the range.
    Character::CharacterObject::SetPosition(ghost, Vector4{0, 0, 1500, 1});
    ghost->sneakMode = 1;
    targets.Update(&camera);
    manager.TrackFinderGhosts(&camera);
    ASSERT_EQ(manager.GetFinderGhosts().size(), 1u);
    EXPECT_EQ(manager.GetFinderGhosts().front(), filament);
    EXPECT_EQ(filament->type, 1) << "refreshed";
    Character::CharacterObject::SetPosition(ghost, Vector4{0, 0, 2000.5f, 1});
    targets.Update(&camera);
    manager.TrackFinderGhosts(&camera);
    EXPECT_TRUE(manager.GetFinderGhosts().empty());
    EXPECT_EQ(manager.AcquireSlot(), 0) << "its slot is free again";

    // A closed search gate and a missing layout leave the lists empty.
    Character::CharacterObject::SetPosition(ghost, Vector4{0, 0, 10, 1});
    targets.Update(&camera);
    System::Input::SetDirectionInputLock(true);
    manager.TrackNavigateGhosts(&camera);
    EXPECT_TRUE(manager.GetNavigateGhosts().empty());
    System::Input::SetDirectionInputLock(false);
    Layout::SetFilamentLayout(nullptr);
    manager.Begin();
    manager.TrackNavigateGhosts(&camera);
    EXPECT_TRUE(manager.GetNavigateGhosts().empty());
}

TEST_F(FilamentTest, HintFilamentsOnlyWithoutGhostFilaments)
{
    // Hints and the ghost-target character are listed with a player only.
    ASSERT_NE(Player(), nullptr);
    ASSERT_NE(targets.AddHint(5, Vector4{0, 0, 90000, 1}), nullptr);
    ASSERT_NE(targets.AddGhostTarget(Vector4{0, 0, 5, 1}), nullptr);
    targets.Update(&camera);
    manager.TrackFinderGhosts(&camera);
    manager.TrackFinderHints(&camera);
    ASSERT_EQ(manager.GetFinderHints().size(), 2u) << "any distance";
    EXPECT_TRUE(manager.GetFinderHints().front()->parts->IsHint());
    Character::CharacterObject* ghost = targets.AddEnemy(Vector4{0, 0, 10, 1});
    targets.Update(&camera);
    manager.TrackFinderGhosts(&camera);
    manager.TrackFinderHints(&camera);
    EXPECT_TRUE(manager.GetFinderHints().empty());

    // Navigate hints need search level 0.
    manager.TrackNavigateHints(&camera);
    EXPECT_TRUE(manager.GetNavigateHints().empty());
    targets.Remove(ghost);
    targets.Update(&camera);
    ASSERT_EQ(SO::GetLevel(), 0);
    manager.TrackNavigateHints(&camera);
    ASSERT_EQ(manager.GetNavigateHints().size(), 2u);
    EXPECT_EQ(manager.GetNavigateHints().front()->searchLevel, 0);
}

TEST_F(FilamentTest, TheHundredAndFirstFilamentSharesSlotMinusOne)
{
    std::vector<Item::ItemObject*> items;
    for (int32_t i = 0; i < 101; ++i)
        items.push_back(targets.AddProjectile(Vector4{0, 0, 10, 1}));
    ASSERT_EQ(items.back() != nullptr, true);
    targets.Update(&camera);
    manager.TrackFinderItems(&camera);
    ASSERT_EQ(manager.GetFinderItems().size(), 101u);
    EXPECT_EQ(manager.GetFinderItems().back()->parts->GetSlot(), -1);

    // Drop the targets of slots 3 and 7; a new one in that same frame still
    // finds every slot taken, the next one takes slot 3.
    testsupport::SearchTargetRig::RemoveProjectile(items[3]);
    testsupport::SearchTargetRig::RemoveProjectile(items[7]);
    targets.AddProjectile(Vector4{0, 0, 10, 1});
    targets.Update(&camera);
    manager.TrackFinderItems(&camera);
    ASSERT_EQ(manager.GetFinderItems().size(), 100u);
    EXPECT_EQ(manager.GetFinderItems().back()->parts->GetSlot(), -1);
    Item::ItemObject* last = targets.AddProjectile(Vector4{0, 0, 10, 1});
    ASSERT_NE(last, nullptr);
    targets.Update(&camera);
    manager.TrackFinderItems(&camera);
    ASSERT_EQ(manager.GetFinderItems().size(), 101u);
    EXPECT_TRUE(Game::IsSameSearchKey(manager.GetFinderItems().back()->GetKey(),
                                      testsupport::SearchTargetRig::KeyOf(last)));
    EXPECT_EQ(manager.GetFinderItems().back()->parts->GetSlot(), 3);
    manager.ReleaseSlot(-1);
    manager.ReleaseSlot(100);
    EXPECT_EQ(manager.AcquireSlot(), 7);
}

TEST_F(FilamentTest, VisibilityByTheBoxAndBehindTheCamera)
{
    const struct {
        const char* what;
        Vector4 point;
        bool shown;
    } cases[] = {
        {"outside the box", {100, 0, 10, 1}, true},
        {"in the box", {0.1f, 0, 10, 1}, false},
        {"straight behind", {0, 0, -10, 1}, true},
    };
    for (const auto& c : cases) {
        targets.Clear();
        targets.AddEnemy(c.point);
        targets.Update(&camera);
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
    ASSERT_NE(Player(), nullptr);
    targets.AddEnemy(Vector4{0, 0, -10, 1});
    targets.Update(&camera);
    manager.TrackFinderGhosts(&camera);
    manager.Clear();
    targets.Clear();
    targets.AddHint(4, Vector4{0, 0, -10, 1});
    targets.Update(&camera);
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
        Game::SearchTarget entry;
        entry.positions[0] = entry.positions[1] = entry.positions[2] = c.point;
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
        Game::SearchTarget entry;
        entry.positions[0] = entry.positions[1] = entry.positions[2] = Vector4{0.1f, 100, -1, 1};
        FinderFilament filament(entry);
        filament.Update(&camera);
        EXPECT_EQ(filament.behind, 1);
        EXPECT_NEAR(filament.offset.x, -std::atan(0.1f), 1e-4f);
        EXPECT_NEAR(filament.offset.y, 3.14159265f, 1e-5f);
    }

    // A camera pitched down 30 degrees sees a level target 30 degrees up.
    camera.Setup(Vector4{0, 0, 0, 1}, Vector4{0, -std::tan(30.0f * kDegrees) * 10.0f, 10, 1}, Vector4{0, 1, 0, 0},
                 0.0f, 1.0f, 1.0f, 10000.0f, 1.7777778f, 0.0f);
    Game::SearchTarget entry;
    entry.positions[0] = entry.positions[1] = entry.positions[2] = Vector4{0, 0, 10, 1};
    FinderFilament filament(entry);
    filament.Update(&camera);
    EXPECT_NEAR(filament.offset.y, 30.0f * kDegrees, 1e-5f);
}

TEST_F(FilamentTest, ThePointerSnapsAcrossTheBackAndOtherwiseEasesTheShortWay)
{
    Game::SearchTarget entry;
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
        Game::SearchTarget entry;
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
    Game::SearchTarget entry;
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
    // The alert shows the under-word panel's alert caption (asked for on
    // every update here: without event layouts no caption is kept); the
    // pause gate of the layout's animation step is shown with a real layout
    // in the layout's own tests.
    Game::Event2D::LayoutHandle* panel = Game::Event2D::LayoutHandle::GetInstance();
    const auto alerted = [this, panel] {
        panel->ClearLog();
        manager.UpdateAlert();
        return panel->GetCallCount() == 1 && panel->GetLastCall().kind == Game::Event2D::PanelCall::kShow &&
               panel->GetLastCall().caption == Layout::FilamentLayout::kAlertCaption;
    };
    EXPECT_FALSE(alerted()) << "no player";
    Game::Player::PlayerObject* player = Player(0);
    ASSERT_NE(player, nullptr);
    player->RaiseEnemyAlert();
    EXPECT_FALSE(alerted()) << "without part 2";
    Game::Player::FinderCustomizeManager* custom = Game::Player::FinderCustomizeManager::GetInstance();
    custom->SetPartOwned(2, true);
    custom->SetPartEnabled(2, true);
    EXPECT_TRUE(alerted());
    player->GetCharacter()->hitPoints = 0;
    EXPECT_FALSE(alerted()) << "no life left";

    // Without a bound layout nothing happens.
    player->GetCharacter()->hitPoints = 100;
    Layout::SetFilamentLayout(nullptr);
    manager.Begin();
    EXPECT_FALSE(alerted());
}

}  // namespace
