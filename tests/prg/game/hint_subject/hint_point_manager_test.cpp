// Hint points: the match and strength the Finder shows, the presented
// object's fade, completeness, the script operations and what a hint does
// to its effect, sound and circles.
#include "game/hint_subject/hint_point_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/character_manager.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/hint_subject/hint_point_io.h"
#include "support/arena_scope.h"

namespace {

using Game::HintSubject::HintEffectParams;
using Game::HintSubject::HintPoint;
using Game::HintSubject::HintPointIo;
using Game::HintSubject::HintPointManager;
using Game::HintSubject::ObjectKey;
using Game::Player::SolidTargetCircle;
using Math::Vector4;

class ScriptedHintIo : public HintPointIo {
public:
    bool GetPlayerPosition(Vector4* out) override
    {
        if (!hasPlayer)
            return false;
        *out = player;
        return true;
    }
    bool HasPlayerObject() override { return hasPlayer; }
    bool IsFinderRaised() override { return raised; }
    float GetFinderRoll() override { return roll; }
    int32_t GetPlayerZone() override { return playerZone; }
    bool IsPlayerInEventArea(int32_t area) override { return area == insideArea; }
    int32_t GetZoneAt(const Vector4& position) override { return position.x > 0.0f ? 5 : -1; }
    bool GetJointPosition(const ObjectKey& key, int32_t joint, Vector4* out) override
    {
        if (key.id != followedId || joint != followedJoint)
            return false;
        *out = jointAt;
        return true;
    }
    void SetPresentedVisibility(const ObjectKey& object, float visibility) override
    {
        presentedTag = object.tag;
        presentedVisibility = visibility;
    }
    void DestroyPresentedEffect(const ObjectKey& object) override { effectDrops.push_back(object.tag); }
    int32_t CreateEffect(const HintEffectParams& params) override
    {
        created.push_back(params);
        return 40 + static_cast<int32_t>(created.size());
    }
    void StopEffect(int32_t handle, float fade) override { stopped.push_back({handle, fade}); }
    void SetEffectParams(int32_t /*handle*/, const HintEffectParams& params) override { lastParams = params; }
    int32_t PlaySound(int32_t id, const Vector4& /*position*/, int32_t key2) override
    {
        played.push_back({id, key2});
        return soundStarts ? 1 : 0;
    }
    void StopSound(int32_t key2) override { soundStops.push_back(key2); }

    bool hasPlayer = true;
    bool raised = true;
    float roll = 0.0f;
    Vector4 player{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t playerZone = -1;
    int32_t insideArea = -1;
    uint16_t followedId = 0;
    int32_t followedJoint = 0;
    Vector4 jointAt{};
    int16_t presentedTag = 0;
    float presentedVisibility = -1.0f;
    std::vector<int16_t> effectDrops;
    bool soundStarts = true;
    std::vector<HintEffectParams> created;
    std::vector<std::pair<int32_t, float>> stopped;
    HintEffectParams lastParams;
    std::vector<std::pair<int32_t, int32_t>> played;
    std::vector<int32_t> soundStops;
};

class HintPointTest : public ::testing::Test {
protected:
    HintPointTest() { Game::HintSubject::SetHintPointIo(&io); }
    ~HintPointTest() override
    {
        manager.Clear();
        Game::HintSubject::SetHintPointIo(nullptr);
    }

    // A hint with a taking area of radius 100 at the origin, angle 1.0.
    HintPoint* AreaHint(int32_t id)
    {
        manager.AddHint(id, Vector4{0, 0, 0, 1});
        manager.SetArea(id, Vector4{0, 0, 0, 1}, 100.0f);
        manager.SetAngle(id, 1.0f, HintPoint::kDefaultTolerance);
        manager.SetFlag(id, &HintPoint::enabled, true);
        return manager.Find(id);
    }

    testsupport::ArenaScope arenas;
    ScriptedHintIo io;
    HintPointManager manager;
};

TEST_F(HintPointTest, MatchAndStrengthFollowTheRollAndTheDistance)
{
    const struct {
        const char* what;
        float roll;
        float playerX;
        float match;
        float strength;
        float visibility;
    } cases[] = {
        {"0.1 rad off inside", 1.1f, 0.0f, 0.9f, 1.4f, 0.75f},
        {"negative roll counts by size", -0.9f, 0.0f, 0.9f, 1.4f, 0.75f},
        {"1.6 rad off inside", 2.6f, 0.0f, 0.0f, 0.5f, 0.05f},
        {"at 1.5 radii", 1.0f, 150.0f, 0.0f, 0.125f, 0.05f},
        {"beyond 2 radii", 1.0f, 201.0f, 0.0f, 0.2f, 0.05f},
    };
    for (const auto& c : cases) {
        HintPoint* hint = AreaHint(3);
        manager.SetPresentedObject(3, ObjectKey{12, ObjectKey::kCharacterTag, 1});
        io.roll = c.roll;
        io.player = Vector4{c.playerX, 0, 0, 1};
        manager.Update();
        EXPECT_FLOAT_EQ(hint->match, c.match) << c.what;
        EXPECT_FLOAT_EQ(hint->strength, c.strength) << c.what;
        EXPECT_FLOAT_EQ(io.presentedVisibility, c.visibility) << c.what;
    }

    // Between the tolerance and a quarter turn the match falls linearly.
    HintPoint* hint = AreaHint(3);
    io.roll = 1.0f + (HintPoint::kDefaultTolerance + 1.5707964f) * 0.5f;
    io.player = Vector4{0, 0, 0, 1};
    manager.Update();
    EXPECT_NEAR(hint->match, 0.45f, 1e-5f);
    EXPECT_NEAR(hint->strength, 0.95f, 1e-5f);

    // Lowered Finder, a zone elsewhere or outside the event area: nothing.
    for (int32_t variant = 0; variant < 3; ++variant) {
        hint = AreaHint(3);
        io.roll = 1.0f;
        io.raised = variant != 0;
        manager.SetZone(3, variant == 1 ? 8 : -1);
        io.playerZone = 9;
        manager.SetEventArea(3, variant == 2 ? 4 : -1);
        manager.Update();
        EXPECT_EQ(hint->match, 0.0f) << variant;
        EXPECT_EQ(hint->strength, 0.0f) << variant;
    }
}

TEST_F(HintPointTest, AnItemFadesInOnlyWhileTheFinderIsRaised)
{
    AreaHint(3);
    manager.SetPresentedObject(3, ObjectKey{0, ObjectKey::kItemTag, 2});
    io.roll = 1.0f;
    manager.Update();
    EXPECT_EQ(io.presentedTag, ObjectKey::kItemTag);
    EXPECT_FLOAT_EQ(io.presentedVisibility, 0.75f);
    EXPECT_EQ(io.effectDrops, std::vector<int16_t>{ObjectKey::kItemTag}) << "the item's own effect goes first";
    io.raised = false;
    manager.Update();
    EXPECT_EQ(io.presentedVisibility, 0.0f);

    // A presented character keeps its effects.
    io.effectDrops.clear();
    manager.SetPresentedObject(3, ObjectKey{12, ObjectKey::kCharacterTag, 1});
    manager.Update();
    EXPECT_TRUE(io.effectDrops.empty());
}

TEST_F(HintPointTest, CompletenessNeedsTheCirclesThenTheAreaRules)
{
    manager.AddHint(1, Vector4{0, 0, 0, 1});
    HintPoint* hint = manager.Find(1);
    EXPECT_FALSE(hint->IsComplete(true)) << "no circle";
    SolidTargetCircle whole(hint, nullptr);
    whole.SetLockLevel(2);
    EXPECT_FALSE(hint->IsComplete(true)) << "circle at level 2";
    whole.SetLockLevel(3);
    EXPECT_TRUE(hint->IsComplete(false)) << "without an area";
    manager.SetFlag(1, &HintPoint::needsLock6, true);
    EXPECT_FALSE(hint->IsComplete(false));
    EXPECT_TRUE(hint->IsComplete(true));

    ASSERT_TRUE(manager.AddSubPoint(1, Vector4{5, 0, 0, 1}));
    EXPECT_FALSE(hint->IsComplete(true)) << "a sub-point without a circle";
    SolidTargetCircle part(hint, &hint->subPoints[0]);
    part.SetLockLevel(2);
    EXPECT_FALSE(hint->IsComplete(true));
    part.SetLockLevel(3);
    EXPECT_TRUE(hint->IsComplete(true));

    // With an area: lock 6, in range and the angle matched.
    manager.SetArea(1, Vector4{0, 0, 0, 1}, 100.0f);
    manager.SetAngle(1, 0.5f, 0.1f);
    io.roll = -0.55f;
    EXPECT_TRUE(hint->IsComplete(true));
    EXPECT_FALSE(hint->IsComplete(false));
    io.roll = 0.65f;
    EXPECT_FALSE(hint->IsComplete(true)) << "angle off";
    io.roll = 0.5f;
    io.player = Vector4{101, 0, 0, 1};
    EXPECT_FALSE(hint->IsComplete(true)) << "out of range";
    io.hasPlayer = false;
    EXPECT_FALSE(hint->IsComplete(true)) << "no player";
    manager.Clear();
    EXPECT_EQ(whole.GetSubject(), nullptr);
    EXPECT_EQ(part.GetSubPoint(), nullptr);
}

TEST_F(HintPointTest, TargetableAndSearchable)
{
    manager.AddScriptedHint(7, Vector4{0, 0, 0, 1}, 3);
    HintPoint* scripted = manager.Find(7 + HintPoint::kScriptedIdBase);
    ASSERT_NE(scripted, nullptr);
    scripted->targetable = 1;
    EXPECT_EQ(scripted->enabled, 1);
    EXPECT_EQ(scripted->positionZone, 3);
    EXPECT_FALSE(scripted->IsTargetable()) << "a scripted hint is never targetable";
    EXPECT_TRUE(scripted->IsSearchable());

    manager.AddHint(7, Vector4{0, 0, 0, 1});
    manager.SetFlag(7, &HintPoint::enabled, true);
    manager.SetFlag(7, &HintPoint::targetable, true);
    HintPoint* hint = manager.Find(7);
    EXPECT_TRUE(hint->IsTargetable());
    manager.SetZone(7, 4);
    io.playerZone = 5;
    EXPECT_FALSE(hint->IsTargetable()) << "another zone";
    io.playerZone = -1;
    EXPECT_TRUE(hint->IsTargetable()) << "the player in no area";
    manager.SetEventArea(7, 2);
    EXPECT_FALSE(hint->IsTargetable()) << "outside the event area";
    io.insideArea = 2;
    EXPECT_TRUE(hint->IsTargetable());

    // Searchable with an area: in the zone, distance not tested; any zone
    // skips the zone.
    manager.SetFlag(7, &HintPoint::searchable, true);
    manager.SetArea(7, Vector4{0, 0, 0, 1}, 1.0f);
    io.player = Vector4{500, 0, 0, 1};
    EXPECT_TRUE(hint->IsSearchable());
    io.playerZone = 5;
    EXPECT_FALSE(hint->IsSearchable());
    manager.SetFlag(7, &HintPoint::anyZone, true);
    EXPECT_TRUE(hint->IsSearchable());
    io.hasPlayer = false;
    EXPECT_FALSE(hint->IsSearchable());
}

TEST_F(HintPointTest, ScriptOperationsOnIdsAndSubPoints)
{
    EXPECT_TRUE(manager.AddHint(2, Vector4{1, 0, 0, 1}));
    EXPECT_EQ(manager.Find(2)->positionZone, 5);
    for (int32_t i = 0; i < HintPoint::kMaxSubPoints; ++i)
        EXPECT_TRUE(manager.AddSubPoint(2, Vector4{float(i), 0, 0, 1}));
    EXPECT_FALSE(manager.AddSubPoint(2, Vector4{9, 0, 0, 1})) << "the fifth sub-point";
    EXPECT_FALSE(manager.AddSubPoint(99, Vector4{9, 0, 0, 1})) << "no hint has the id";
    manager.SetKind(99, 3);
    manager.SetFlag(99, &HintPoint::enabled, true);
    EXPECT_EQ(manager.GetCount(), 1);

    // A replacing AddHint hands the circle over and keeps the order.
    manager.AddHint(3, Vector4{0, 0, 0, 1});
    SolidTargetCircle circle(manager.Find(2), nullptr);
    circle.SetLockLevel(3);
    EXPECT_FALSE(manager.AddHint(2, Vector4{-4, 0, 0, 1}));
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetBegin()->id, 3);
    HintPoint* replaced = manager.Find(2);
    EXPECT_EQ(replaced->circle, &circle);
    EXPECT_EQ(circle.GetSubject(), replaced);
    EXPECT_EQ(circle.GetLockLevel(), 3);
    EXPECT_EQ(replaced->subPointCount, 0);
    EXPECT_EQ(replaced->positionZone, -1);
    EXPECT_TRUE(manager.IsCircleTracked(2));
    EXPECT_FALSE(manager.IsCircleLocked(2));
    EXPECT_TRUE(manager.IsHintComplete(2));

    manager.AddScriptedHint(3, Vector4{0, 0, 0, 1}, -1);
    manager.RemoveScriptedHint(3);
    EXPECT_EQ(manager.GetCount(), 2) << "removes only the scripted one";
    EXPECT_TRUE(manager.Exists(3));
}

TEST_F(HintPointTest, AFollowedJointMovesTheHintAndAMissingJointKeepsIt)
{
    manager.AddHint(4, Vector4{-1, 2, 3, 1});
    manager.SetFollow(4, ObjectKey{20, ObjectKey::kCharacterTag, 6});
    manager.SetJoint(4, 11);
    io.followedId = 6;
    io.followedJoint = 12;
    manager.Update();
    EXPECT_EQ(manager.Find(4)->position.y, 2.0f) << "joint 11 is not in the map";
    io.followedJoint = 11;
    io.jointAt = Vector4{7, 8, 9, 1};
    manager.Update();
    EXPECT_EQ(manager.Find(4)->position.y, 8.0f);
    EXPECT_EQ(manager.Find(4)->positionZone, 5);
}

TEST_F(HintPointTest, TheDefaultIoKeepsThePositionForACharacterWithoutTheJoint)
{
    Game::HintSubject::SetHintPointIo(nullptr);
    Character::CharacterManager::Initialize();
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(20, 6, 0);
    ASSERT_NE(character, nullptr);
    Math::Matrix44 world = character->GetWorldMatrix();
    world.r[3] = Vector4{50, 60, 70, 1};
    character->PlaceWorldMatrix(world);
    manager.AddHint(4, Vector4{-1, 2, 3, 1});
    manager.SetFollow(4, ObjectKey{20, ObjectKey::kCharacterTag, 6});
    manager.SetJoint(4, 11);
    manager.Update();
    EXPECT_EQ(manager.Find(4)->position.y, 2.0f) << "not the character's own position";
    Game::HintSubject::SetHintPointIo(&io);
    Character::CharacterManager::ReleaseCharacter(character);
    Character::CharacterManager::Shutdown();
}

TEST_F(HintPointTest, TheEffectRunsWhileEnabledAndRaised)
{
    manager.AddHint(5, Vector4{0, 0, 0, 1});
    manager.SetEffect(5, 2);
    manager.SetEffectPosition(5, Vector4{1, 2, 3, 1});
    io.raised = false;
    manager.Update();
    EXPECT_TRUE(io.created.empty()) << "not enabled";
    manager.SetFlag(5, &HintPoint::enabled, true);
    manager.Update();
    EXPECT_TRUE(io.created.empty()) << "Finder lowered";
    io.raised = true;
    manager.Update();
    ASSERT_EQ(io.created.size(), 1u);
    EXPECT_EQ(io.created[0].effectId, 2);
    EXPECT_EQ(io.created[0].position.z, 3.0f);
    EXPECT_EQ(io.created[0].strength, 1.0f);
    manager.Update();
    EXPECT_EQ(io.created.size(), 1u);
    io.raised = false;
    manager.Update();
    ASSERT_EQ(io.stopped.size(), 1u);
    EXPECT_EQ(io.stopped[0], (std::pair<int32_t, float>{41, 1.0f}));
    EXPECT_EQ(manager.Find(5)->effectHandle, -1);

    // With an area its strength is the hint's, 0 outside the event area.
    io.raised = true;
    manager.SetArea(5, Vector4{0, 0, 0, 1}, 100.0f);
    manager.Update();
    EXPECT_FLOAT_EQ(io.lastParams.strength, 1.4f);
    manager.SetEventArea(5, 3);
    manager.Update();
    EXPECT_EQ(io.lastParams.strength, 0.0f);

    // Destroying the hint stops the effect and the sound and lets go of
    // the circles.
    SolidTargetCircle circle(manager.Find(5), nullptr);
    circle.SetLockLevel(6);
    io.stopped.clear();
    manager.Erase(manager.GetBegin());
    EXPECT_EQ(io.stopped.size(), 1u);
    EXPECT_EQ(io.soundStops, std::vector<int32_t>{5});
    EXPECT_EQ(circle.GetLockLevel(), 0);
    EXPECT_EQ(circle.GetSubject(), nullptr);
}

TEST_F(HintPointTest, TheSoundPlaysInRangeAndStopsOutside)
{
    HintPoint* hint = AreaHint(6);
    manager.SetSound(6, 700);
    io.soundStarts = false;
    manager.Update();
    EXPECT_EQ(hint->soundKey, 0) << "a failed start";
    io.soundStarts = true;
    manager.Update();
    EXPECT_NE(hint->soundKey, 0);
    manager.Update();
    EXPECT_EQ(io.played.size(), 2u) << "retried once, then playing";
    EXPECT_EQ(io.played.back(), (std::pair<int32_t, int32_t>{700, 6}));
    io.player = Vector4{150, 0, 0, 1};
    manager.Update();
    EXPECT_EQ(hint->soundKey, 0);
    EXPECT_EQ(io.soundStops, std::vector<int32_t>{6});
}

TEST_F(HintPointTest, APhotographedHintShowsItsObjectAndDropsItsEffect)
{
    HintPoint* hint = AreaHint(8);
    manager.SetPresentedObject(8, ObjectKey{1, ObjectKey::kCharacterTag, 3});
    hint->effectHandle = 12;
    hint->OnPhotographed();
    EXPECT_EQ(io.presentedVisibility, 1.0f);
    EXPECT_EQ(io.stopped, (std::vector<std::pair<int32_t, float>>{{12, 1.0f}}));
    EXPECT_EQ(hint->effectHandle, -1);
}

}  // namespace
