// The search object: which targets one update lists and in what order, the
// level, the origin and the raise mark, the signed angles, the two gates
// and the list's memory.
#include "game/story/search/search_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character/camera/camera_request.h"
#include "game/direction/photo_phase_manager.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/camera.h"
#include "support/game/recording_camera.h"
#include "support/item/search_target_rig.h"
#include "support/recording_allocator.h"
#include "system/input/input_actions.h"
#include "system/memory/arenas.h"

namespace {

using Game::SearchObject;
using Game::SearchTarget;
using Math::Vector4;

constexpr float kHalfPi = 1.5707964f;

class SearchObjectTest : public ::testing::Test {
protected:
    SearchObjectTest()
    {
        SetView(Vector4{0, 0, 0, 1}, Vector4{0, 0, 10, 1});
    }
    ~SearchObjectTest() override
    {
        targets.Clear();
        System::Input::ResetInputLocks();
        SearchObject::SetHidden(false);
        Character::SetPlayerCharacter(nullptr);
    }
    // The player character at the origin, Finder lowered.
    Game::Player::PlayerObject* MakePlayer()
    {
        Game::Player::PlayerObject* player = rig.Make(0);
        if (player != nullptr)
            Character::SetPlayerCharacter(player->GetCharacter());
        return player;
    }
    void SetView(const Vector4& eye, const Vector4& target)
    {
        camera.Setup(eye, target, Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f, 10000.0f, 1.7777778f, 0.0f);
    }
    static std::vector<SearchTarget> Listed()
    {
        std::vector<SearchTarget> records;
        for (auto at = SearchObject::Begin(); at != SearchObject::End(); ++at)
            records.push_back(*at);
        return records;
    }

    testsupport::PlayerRig rig;
    testsupport::SearchTargetRig targets;
    qmgl::CCamera camera;
};

TEST_F(SearchObjectTest, TheLevelFollowsTheKindsListed)
{
    ASSERT_NE(MakePlayer(), nullptr);
    struct Case {
        const char* name;
        bool projectile, hint, ghostTarget, enemy;
        int32_t level;
        size_t count;
    } const cases[] = {
        {"nothing", false, false, false, false, -1, 0},
        {"only a projectile", true, false, false, false, -1, 1},
        {"only a hint", false, true, false, false, 0, 1},
        {"only the ghost target", false, false, true, false, 0, 1},
        {"an enemy among them", true, true, true, true, 1, 4},
    };
    for (const Case& c : cases) {
        targets.Clear();
        if (c.projectile)
            targets.AddProjectile(Vector4{0, 0, 30, 1});
        if (c.hint)
            targets.AddHint(9, Vector4{0, 0, 40, 1});
        if (c.ghostTarget)
            targets.AddGhostTarget(Vector4{0, 0, 50, 1});
        if (c.enemy)
            targets.AddEnemy(Vector4{0, 0, 60, 1}, 2);
        targets.Update(&camera);
        EXPECT_EQ(SearchObject::GetLevel(), c.level) << c.name;
        EXPECT_EQ(Listed().size(), c.count) << c.name;
    }
    // In gathering order: characters, hints, the ghost target, projectiles.
    const std::vector<SearchTarget> all = Listed();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].kind, SearchObject::kTargetGhost);
    EXPECT_EQ(all[0].extra, 2) << "the act mode";
    EXPECT_FLOAT_EQ(all[0].distance, 60.0f);
    EXPECT_EQ(all[1].kind, SearchObject::kTargetHint);
    EXPECT_EQ(all[1].hintId, 9);
    EXPECT_EQ(all[1].key.category, 0) << "a hint has no key";
    EXPECT_EQ(all[2].kind, SearchObject::kTargetEventCharacter);
    EXPECT_EQ(all[2].extra, 0);
    EXPECT_EQ(all[3].kind, SearchObject::kTargetItem);
    EXPECT_EQ(all[3].extra, 2);
    EXPECT_EQ(all[3].key.category, 4);
    EXPECT_EQ(all[3].hintId, -1);
    EXPECT_TRUE(SearchObject::HasBlockingTarget());
    EXPECT_FALSE(SearchObject::HasAlertedTarget());
}

TEST_F(SearchObjectTest, OnlyLivingSearchableEnemiesAreListed)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t hitPoints;
        bool listed;
    } const cases[] = {
        {"bits 4 and 15 with life", (1u << 4) | (1u << 15), 10, true},
        {"no hit points left", (1u << 4) | (1u << 15), 0, false},
        {"no bit 15", 1u << 4, 10, false},
        {"no bit 4", 1u << 15, 10, false},
    };
    for (const Case& c : cases) {
        targets.Clear();
        Character::CharacterObject* enemy = targets.AddEnemy(Vector4{0, 0, 10, 1}, 1);
        ASSERT_NE(enemy, nullptr);
        enemy->flags = c.flags;
        enemy->hitPoints = c.hitPoints;
        targets.Update(&camera);
        EXPECT_EQ(SearchObject::Begin() != SearchObject::End(), c.listed) << c.name;
        EXPECT_EQ(SearchObject::HasAlertedTarget(), c.listed) << c.name << ": act mode 1";
    }
}

TEST_F(SearchObjectTest, OneGhostTargetRecordAndNoneWithoutAPlayer)
{
    Character::CharacterObject* a = targets.AddGhostTarget(Vector4{0, 0, 10, 1});
    Character::CharacterObject* b = targets.AddGhostTarget(Vector4{0, 0, 20, 1});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    targets.AddHint(3, Vector4{0, 0, 5, 1});
    targets.Update(&camera);
    EXPECT_TRUE(Listed().empty()) << "no player character";

    ASSERT_NE(MakePlayer(), nullptr);
    targets.Update(&camera);
    const std::vector<SearchTarget> records = Listed();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].kind, SearchObject::kTargetEventCharacter);
    // The first in the manager's walk.
    const Character::CharacterObject* first = nullptr;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (const Character::CharacterObject* c = walk.Next()) {
        if (first == nullptr && (c == a || c == b))
            first = c;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Game::IsSameSearchKey(records[1].key, first->GetKey()));
}

TEST_F(SearchObjectTest, AHintOutsideItsRangeOrNotSearchableIsLeftOut)
{
    ASSERT_NE(MakePlayer(), nullptr);
    targets.AddHint(1, Vector4{0, 0, 100, 1}, 100.0f);
    targets.AddHint(2, Vector4{0, 0, 101, 1}, 100.0f);
    targets.AddHint(3, Vector4{0, 0, 10, 1})->searchable = 0;
    targets.Update(&camera);
    const std::vector<SearchTarget> records = Listed();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].hintId, 1) << "at its range";
}

TEST_F(SearchObjectTest, RaisingTheFinderMovesTheOriginToTheEyeInTheSameUpdate)
{
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    SetView(Vector4{0, 100, 0, 1}, Vector4{0, 100, 10, 1});
    targets.AddEnemy(Vector4{0, 0, 50, 1});
    targets.AddProjectile(Vector4{0, 0, 50, 1});
    targets.Update(&camera);
    EXPECT_FALSE(SearchObject::HasRaiseChanged());
    EXPECT_FLOAT_EQ(SearchObject::GetOrigin().y, 0.0f) << "the player's position";
    EXPECT_FLOAT_EQ(Listed()[0].distance, 50.0f);

    player->RaiseFinder();
    targets.Update(&camera);
    EXPECT_TRUE(SearchObject::HasRaiseChanged());
    EXPECT_FLOAT_EQ(SearchObject::GetOrigin().y, 100.0f);
    for (const SearchTarget& record : Listed()) {
        EXPECT_EQ(record.raiseChanged, 1) << record.kind;
        EXPECT_NEAR(record.distance, std::sqrt(100.0f * 100.0f + 50.0f * 50.0f), 1e-3f) << record.kind;
    }
    targets.Update(&camera);
    EXPECT_EQ(Listed()[0].raiseChanged, 0) << "only in the update that saw the change";
}

TEST_F(SearchObjectTest, AnglesAreSignedAndZeroWithoutAHorizontalDirection)
{
    ASSERT_NE(MakePlayer(), nullptr);
    SetView(Vector4{0, 0, 0, 1}, Vector4{0, 0, 1, 1});
    struct Case {
        const char* name;
        Vector4 target;
        float angle;
    } const cases[] = {
        {"to +x", Vector4{1, 0, 0, 1}, kHalfPi},
        {"to -x", Vector4{-1, 0, 0, 1}, -kHalfPi},
        {"ahead", Vector4{0, 3, 5, 1}, 0.0f},
        {"straight above the origin", Vector4{0, 5, 0, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        targets.Clear();
        targets.AddEnemy(c.target);
        targets.Update(&camera);
        ASSERT_EQ(Listed().size(), 1u) << c.name;
        EXPECT_NEAR(Listed()[0].angle, c.angle, 1e-6f) << c.name;
    }
    // A view straight down has no horizontal direction either.
    SetView(Vector4{0, 10, 0, 1}, Vector4{0, 0, 0, 1});
    targets.Update(&camera);
    EXPECT_EQ(Listed()[0].angle, 0.0f);
}

TEST_F(SearchObjectTest, TheGatesFollowTheCameraModeTheLocksAndTheSenseAction)
{
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    for (int32_t mode = 0; mode <= 13; ++mode) {
        testsupport::RecordingCamera view(mode);
        std::unique_ptr<testsupport::ModeCameraScope> scope;
        if (mode != Game::Camera::kCameraModeNone) {
            scope = std::make_unique<testsupport::ModeCameraScope>(mode, &view);
            testsupport::EnterCamera(Game::Camera::CameraRequest(mode));
        }
        ASSERT_EQ(Game::Camera::CameraManager::GetCurrentMode(), mode);
        const bool closedForBoth = mode == 2 || mode == 5 || mode == 10;
        player->SetSenseCounter(0);
        EXPECT_EQ(SearchObject::CanSeeObjectTargets(), !closedForBoth && mode != 8) << "mode " << mode;
        EXPECT_EQ(SearchObject::CanSeeHintTargets(), !closedForBoth && mode != 8) << "mode " << mode;
        player->SetSenseCounter(35);
        EXPECT_EQ(SearchObject::CanSeeObjectTargets(), !closedForBoth) << "mode " << mode << ", sense complete";
        EXPECT_EQ(SearchObject::IsSearchActive(), SearchObject::CanSeeObjectTargets());
    }
    using LockSetter = void (*)(bool);
    const LockSetter locks[] = {System::Input::SetDirectionInputLock, System::Input::SetLayoutInputLock,
                                System::Input::SetTouchModeInputLock};
    for (LockSetter lock : locks) {
        lock(true);
        EXPECT_FALSE(SearchObject::CanSeeObjectTargets());
        EXPECT_FALSE(SearchObject::CanSeeHintTargets());
        lock(false);
    }
    System::Input::SetScriptInputLock(true);
    EXPECT_TRUE(SearchObject::CanSeeObjectTargets()) << "the script lock is no input lock";
}

TEST_F(SearchObjectTest, ClosedGatesKeepHintsAndProjectilesOut)
{
    ASSERT_NE(MakePlayer(), nullptr);
    targets.AddEnemy(Vector4{0, 0, 10, 1});
    targets.AddHint(1, Vector4{0, 0, 10, 1});
    targets.AddProjectile(Vector4{0, 0, 10, 1});
    System::Input::SetLayoutInputLock(true);
    targets.Update(&camera);
    const std::vector<SearchTarget> records = Listed();
    ASSERT_EQ(records.size(), 1u) << "enemies need no gate";
    EXPECT_EQ(records[0].kind, SearchObject::kTargetGhost);
}

TEST_F(SearchObjectTest, HiddenByTheFlagOrAPhotoPhase)
{
    EXPECT_FALSE(SearchObject::IsHidden());
    SearchObject::SetHidden(true);
    EXPECT_TRUE(SearchObject::IsHidden());
    EXPECT_TRUE(SearchObject::IsMarkerSuppressed());
    SearchObject::SetHidden(false);
    Game::Direction::PhotoPhaseManager::GetInstance()->StartNormal(1, false);
    EXPECT_TRUE(SearchObject::IsHidden());
    Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
    EXPECT_FALSE(SearchObject::IsHidden());
}

TEST_F(SearchObjectTest, TheListFreesEveryNodeAndItsHead)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    ASSERT_NE(arena, nullptr);
    ASSERT_NE(MakePlayer(), nullptr);
    for (int32_t i = 0; i < 5; ++i)
        targets.AddEnemy(Vector4{0, 0, 10.0f + i, 1});
    SearchObject::Destroy();
    const int32_t before = arena->GetAllocationCount();
    targets.Update(&camera);
    EXPECT_EQ(arena->GetAllocationCount(), before + 6) << "five records and the head";
    targets.Update(&camera);
    EXPECT_EQ(arena->GetAllocationCount(), before + 6) << "a rebuild gives the old records back";
    SearchObject::Destroy();
    EXPECT_EQ(arena->GetAllocationCount(), before);
    EXPECT_EQ(SearchObject::Begin(), SearchObject::End());
    targets.Update(&camera);
    System::SingletonPtr<SearchObject>::Holder().Handle(System::SingletonInvalidateEvent{});
    EXPECT_EQ(arena->GetAllocationCount(), before) << "the singleton's end frees them too";
}

TEST_F(SearchObjectTest, ASteadySceneAllocatesNoNodeAfterItsFirstStep)
{
    ASSERT_NE(MakePlayer(), nullptr);
    std::vector<Character::CharacterObject*> enemies;
    for (int32_t i = 0; i < 7; ++i) {
        enemies.push_back(targets.AddEnemy(Vector4{0, 0, 10.0f + i, 1}));
        ASSERT_NE(enemies.back(), nullptr);
    }
    const auto searchable = [&](size_t count) {
        for (size_t i = 0; i < enemies.size(); ++i) {
            if (i < count)
                enemies[i]->flags |= Character::kCharacterFlagSearchable;
            else
                enemies[i]->flags &= ~Character::kCharacterFlagSearchable;
        }
    };
    // In the character manager's order: compared sorted.
    const auto distances = [] {
        std::vector<float> out;
        for (const SearchTarget& record : Listed())
            out.push_back(record.distance);
        std::sort(out.begin(), out.end());
        return out;
    };
    SearchObject::Destroy();
    // Only the list allocates from the game arena from here on.
    testsupport::RecordingAllocator arena;
    ASSERT_NE(System::ReplaceArena(System::kArenaGame, &arena), nullptr);
    const auto made = [&] { return arena.LiveCount() + arena.FreeCount(); };

    searchable(5);
    targets.Update(&camera);
    EXPECT_EQ(made(), 6) << "five records and the head";
    for (int32_t step = 0; step < 3; ++step)
        targets.Update(&camera);
    EXPECT_EQ(made(), 6) << "the same five nodes every step";
    EXPECT_EQ(arena.FreeCount(), 0);
    EXPECT_EQ(distances(), (std::vector<float>{10, 11, 12, 13, 14}));

    // More targets take the spares first; fewer keep the rest for later.
    searchable(7);
    targets.Update(&camera);
    EXPECT_EQ(made(), 8);
    EXPECT_EQ(distances(), (std::vector<float>{10, 11, 12, 13, 14, 15, 16}));
    searchable(1);
    targets.Update(&camera);
    EXPECT_EQ(distances(), std::vector<float>{10});
    EXPECT_EQ(SearchObject::GetLevel(), 1);
    searchable(6);
    targets.Update(&camera);
    EXPECT_EQ(distances(), (std::vector<float>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(made(), 8);
    EXPECT_EQ(arena.FreeCount(), 0);

    SearchObject::Destroy();
    EXPECT_EQ(arena.LiveCount(), 0) << "the spares go with the list";
    System::ReplaceArena(System::kArenaGame, nullptr);
}

}  // namespace
