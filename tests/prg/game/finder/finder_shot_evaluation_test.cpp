// The shot evaluation over a Finder whose target list the test writes: the
// damage table with defences, the full-lock branch, kills and their bits,
// the status factor of the score, the chain a special shot starts, the
// lock ratio with its full-lock sound, and the hint points a shot takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/platform/achievement_table.h"
#include "app/platform/platform.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "qmgl/model/camera.h"
#include "character/character_types.h"
#include "character/act/act_macro_data_behavior.h"
#include "game/story/event_script/world_opcodes/opcodes_character.h"
#include "game/direction/after_photo_tables.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/direction/after_photo.h"
#include "game/direction/photo_phase_manager.h"
#include "game/hint_subject/hint_point_io.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/battle/fragment.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "host/os/file/user_folder.h"
#include "host/store/store.h"
#include "host/store/store_script.h"
#include "support/game/selection_rig.h"
#include "support/layout/fresh_ghost_catalogue.h"
#include "support/log_capture.h"
#include "support/temp_directory.h"
#include "support/item/item_manager_scope.h"
#include "finder_rig.h"
#include "game/battle/fragment_manager.h"
#include "game/battle/hit_particle_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/finder/finder_state.h"
#include "game/story/story_manager.h"
#include "support/postfx/post_effect_store.h"
#include "prg/game/player/player_rig.h"
#include "prg/character/recording_model.h"

namespace {

using namespace Game::Player;

class ShotEvaluationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
        ASSERT_FLOAT_EQ(custom->GetFilmPower(), 50.0f) << "film 0 at difficulty 0";
        ASSERT_FLOAT_EQ(custom->GetAbilityValue(2), 1.0f);
    }
    // An enemy with `life` of `life` hit points.
    Character::CharacterObject* Ghost(int32_t defence, int32_t life = 600)
    {
        Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(30, m_nextId++, 0);
        EXPECT_NE(ghost, nullptr);
        if (ghost != nullptr) {
            ghost->flags |= 0x10;
            ghost->damageReduction = defence;
            ghost->hitPoints = ghost->maxHitPoints = life;
        }
        return ghost;
    }
    static FinderTargetEntry Target(Character::CharacterObject* ghost) { return findertest::LockedTarget(ghost); }
    FinderState& Finder() { return player->GetFinder(); }
    void Shoot() { Finder().EvaluateShot(player, true, nullptr, nullptr); }

    testsupport::PlayerRig rig;
    testsupport::ItemManagerScope m_itemManager;
    findertest::ScriptedFinderIo io;
    PlayerObject* player = nullptr;

private:
    uint16_t m_nextId = 200;
};

TEST_F(ShotEvaluationTest, DamageFollowsTheFormulasAndTheDefence)
{
    struct Case {
        const char* name;
        int32_t defence;
        int32_t lockCount;
        float damage;
        int32_t grade;
    } cases[] = {
        {"no full lock, defence 0", 0, 0, 75.0f, 0},
        {"no full lock, defence 50", 50, 0, 37.0f, 0},
        {"no full lock, defence 100", 100, 0, 0.0f, 0},
        {"full lock: M 2 over (P + Q) x W", 0, 5, 150.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* ghost = Ghost(c.defence);
        ASSERT_NE(ghost, nullptr);
        Finder().targets = {Target(ghost)};
        Finder().lockCount = c.lockCount;
        Shoot();
        EXPECT_FLOAT_EQ(Finder().damageSum, c.damage);
        EXPECT_EQ(Finder().grade, c.grade);
        EXPECT_EQ(ghost->hitPoints, 600 - static_cast<int32_t>(c.damage));
        EXPECT_EQ(ghost->lastDamage, static_cast<int32_t>(c.damage));
        EXPECT_EQ((ghost->flags & 0x20) != 0, c.damage > 0.0f) << "damage pending only with damage";
        Character::CharacterManager::ReleaseCharacter(ghost);
    }
}

TEST_F(ShotEvaluationTest, TwoKillsSetTheirBitAndClampTheLife)
{
    Character::CharacterObject* a = Ghost(0, 50);
    Character::CharacterObject* b = Ghost(0, 60);
    ASSERT_NE(b, nullptr);
    Finder().targets = {Target(a), Target(b)};
    testsupport::LogCapture log;
    Shoot();
    EXPECT_EQ(a->hitPoints, 0);
    EXPECT_EQ(b->hitPoints, 0);
    // Each ghost of the shot is defeated, once.
    const std::string typeA = std::to_string(a->GetType());
    EXPECT_EQ(log.LinesStartingWith("ghost: "),
              (std::vector<std::string>{"ghost: defeated, type " + typeA + ", id " + std::to_string(a->GetKey().id),
                                        "ghost: defeated, type " + std::to_string(b->GetType()) + ", id " +
                                            std::to_string(b->GetKey().id)}));
    EXPECT_NE(Finder().bonusFlags & (1u << 15), 0u) << "two ghosts killed";
    EXPECT_EQ(Finder().bonusFlags & (1u << 18), 0u) << "neither left at -100 or below";
    EXPECT_NE(Finder().bonusFlags & (1u << 6), 0u) << "two counted targets";
    EXPECT_GT(Finder().score, 0.0f);
    Shoot();
    EXPECT_EQ(log.LinesStartingWith("ghost: ").size(), 2u) << "a ghost at no life is not defeated again";
}

TEST_F(ShotEvaluationTest, GhostsUnderStatusThreeMultiplyTheScore)
{
    struct Case {
        int32_t underStatus;
        float factor;
    } cases[] = {{2, 2.25f}, {3, 3.375f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.underStatus);
        std::vector<Character::CharacterObject*> ghosts;
        Finder().targets.clear();
        for (int32_t i = 0; i < 3; ++i) {
            ghosts.push_back(Ghost(100));  // no damage: the score is its bits
            Finder().targets.push_back(Target(ghosts.back()));
        }
        Shoot();
        const float plain = Finder().score;
        ASSERT_GT(plain, 0.0f);
        for (int32_t i = 0; i < c.underStatus; ++i)
            ghosts[static_cast<size_t>(i)]->status3Timer = 1.0f;
        Shoot();
        EXPECT_FLOAT_EQ(Finder().score, plain * c.factor);
        for (Character::CharacterObject* ghost : ghosts)
            Character::CharacterManager::ReleaseCharacter(ghost);
    }
}

TEST_F(ShotEvaluationTest, ASpecialShotThatDamagesStartsAChainOfAtLeastFifteen)
{
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    Finder().targets = {Target(ghost)};
    Finder().lockCount = 5;
    Finder().lensKind = 9;  // the special lens with a full lock
    const int32_t chains = Game::Story::StoryManager::GetInstance()->GetChains();
    Shoot();
    EXPECT_EQ(Finder().grade, 3);
    EXPECT_GT(Finder().damageSum, 0.0f);
    EXPECT_TRUE(Finder().chainActive);
    EXPECT_FLOAT_EQ(Finder().chainTimer, 15.0f) << "P + 15 with P 0";
    EXPECT_EQ(Finder().chainCount, 0);
    EXPECT_EQ(Game::Story::StoryManager::GetInstance()->GetChains(), chains + 1);
    Shoot();
    EXPECT_EQ(Finder().chainCount, 1) << "a chained shot";
}

TEST_F(ShotEvaluationTest, LockRatioAndTheFullLockSound)
{
    struct Case {
        int32_t previous;
        int32_t count;
        float ratio;
        int32_t sounds;
    } cases[] = {{0, 4, 0.8f, 0}, {4, 6, 1.0f, 1}, {5, 6, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Finder().fullLockCooldown = 0;
        Finder().previousLockCount = c.previous;
        Finder().lockCount = c.count;
        io.fullLockSounds = 0;
        io.sounds.clear();
        Finder().EvaluateShot(player, false, nullptr, nullptr);
        EXPECT_FLOAT_EQ(Finder().lockRatio, c.ratio);
        EXPECT_EQ(io.fullLockSounds, c.sounds);
        EXPECT_TRUE(io.sounds.empty()) << "the full lock has a sound of its own";
    }
}

TEST_F(ShotEvaluationTest, AHitThrowsParticlesAndReleasesFragments)
{
    Game::Battle::FragmentManager* fragments = Game::Battle::FragmentManager::GetInstance();
    fragments->Start();
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    Finder().targets = {Target(ghost)};
    Game::Battle::HitParticleManager* particles = Game::Battle::HitParticleManager::GetInstance();
    particles->Start();
    Shoot();
    // 1 + 75 / 15 particles from the ghost, and the gain of that many.
    ASSERT_EQ(particles->GetPendingGains().size(), 1u);
    EXPECT_EQ(particles->GetPendingGains().front().amount, static_cast<int32_t>(1.5f * 50.0f * 6.0f));
    const Item::ItemRange sparks = Item::CollectItemsOfOwner(particles->GetOwner());
    ASSERT_EQ(sparks.count, 6u);
    for (auto it = sparks.first; it != sparks.end; ++it) {
        const auto* spark = Item::GetTypedWork<Item::GhostHitParticle>(it->second);
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->GetSource(), ghost);
    }
    EXPECT_GE(fragments->CountFragmentsOf(ghost), 1u) << "a hit releases at least one fragment";
    fragments->Stop();
    particles->Stop();
}

// The shot releases at the ghost's core, its hit point 0: joint 12 of its
// model with the offset (0, 3, 0), not its root.
TEST_F(ShotEvaluationTest, AHitReleasesItsFragmentsAtTheGhostsCore)
{
    Game::Battle::FragmentManager* fragments = Game::Battle::FragmentManager::GetInstance();
    fragments->Start();
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({0, 12});
    skeleton.joints[12].r[3] = Math::Vector4{20.0f, 80.0f, 0.0f, 1.0f};
    ghost->model = skeleton.Model();
    ghost->modelOps = &testsupport::RecordingSkeletonOperations();
    Finder().targets = {Target(ghost)};
    Shoot();
    const std::vector<Game::Battle::Fragment*> released = fragments->CollectFragments();
    ASSERT_FALSE(released.empty());
    for (const Game::Battle::Fragment* f : released) {
        EXPECT_EQ(f->GetParam().targetJoint, 12);
        EXPECT_FLOAT_EQ(f->GetParam().origin.x, 20.0f);
        EXPECT_FLOAT_EQ(f->GetParam().origin.y, 83.0f);
        EXPECT_FLOAT_EQ(f->GetParam().origin.z, 0.0f);
    }
    fragments->Stop();
    ghost->model = nullptr;
}

TEST_F(ShotEvaluationTest, TheAlignedBitNeedsTheAimAlongTheRollAndNoStrongGuardLocked)
{
    Character::CharacterObject* ghost = Ghost(100);
    Character::CharacterObject* guard = Ghost(100);
    ASSERT_NE(guard, nullptr);
    Finder().targets = {Target(ghost)};
    Finder().aimCandidate = true;
    Finder().aimAngle = 0.2f;
    Finder().SetRoll(0.2f + 1.5707964f);  // a quarter turn away folds to 0
    Shoot();
    EXPECT_NE(Finder().bonusFlags & (1u << 11), 0u);
    Finder().aimAngle = 0.2f + 0.5f;  // beyond the 20-degree tolerance
    Shoot();
    EXPECT_EQ(Finder().bonusFlags & (1u << 11), 0u);
    Finder().aimAngle = 0.2f;
    NormalCharacterTargetCircle* circle = Finder().AddCharacterCircle(guard, guard->targetSet.GetEntry(0));
    ASSERT_NE(circle, nullptr);
    circle->SetLockLevel(5);
    Shoot();
    EXPECT_EQ(Finder().bonusFlags & (1u << 11), 0u) << "a ghost of defence 100 is locked";
    Finder().ClearTargetCircles();
}

TEST_F(ShotEvaluationTest, AHitReleasesOneMoreFragmentThanTheLockedOnesOfItsGhost)
{
    Game::Battle::FragmentManager* fragments = Game::Battle::FragmentManager::GetInstance();
    fragments->Start();
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    fragments->ReleaseBarrier(ghost, 2, Math::Vector4{0, 0, 0, 1}, 4);
    const std::vector<Game::Battle::Fragment*> out = fragments->CollectFragments();
    ASSERT_EQ(out.size(), 4u);
    for (Game::Battle::Fragment* fragment : out) {
        NormalFragmentTargetCircle* circle = Finder().AddFragmentCircle(fragment->GetTargetRecord(), 0.7f, false);
        ASSERT_NE(circle, nullptr);
        circle->SetLockLevel(3);
    }
    Finder().targets = {Target(ghost)};
    Shoot();
    EXPECT_GE(fragments->CountFragmentsOf(ghost), 4u + 5u) << "at least m + 1 = 5 new ones";
    Finder().ClearTargetCircles();
    fragments->Stop();
}

TEST_F(ShotEvaluationTest, WithNothingInViewOnlyTheChainScores)
{
    Shoot();
    EXPECT_EQ(Finder().grade, 0);
    EXPECT_EQ(Finder().bonusFlags, 0u);
    EXPECT_FLOAT_EQ(Finder().score, 0.0f);
    EXPECT_EQ(Finder().photoKind, 0);
    Finder().chainActive = true;
    Finder().chainTimer = 50.0f;
    Shoot();
    EXPECT_EQ(Finder().grade, 3);
    EXPECT_EQ(Finder().bonusFlags, 0xAu) << "the chain's grade bit and the chain bit";
    EXPECT_FLOAT_EQ(Finder().score, 200.0f);
    EXPECT_EQ(Finder().photoKind, 1);
}

TEST_F(ShotEvaluationTest, BystanderPortraitsAreKindFour)
{
    Character::CharacterObject* bystander = Character::CharacterManager::CreateCharacter(20, 500, 0);
    ASSERT_NE(bystander, nullptr);
    bystander->flags &= ~0x10u;
    ASSERT_NE(bystander->targetSet.GetEntry(0), nullptr);
    NormalCharacterTargetCircle* circle = Finder().AddCharacterCircle(bystander, bystander->targetSet.GetEntry(0));
    ASSERT_NE(circle, nullptr);
    circle->SetLockLevel(3);
    for (int32_t shot = 1; shot <= 3; ++shot) {
        Shoot();
        EXPECT_EQ(Finder().photoKind, 4);
        EXPECT_EQ(Finder().subject, bystander);
        EXPECT_EQ(Finder().repeatSubjectCount, shot) << "the same subject again";
    }
    circle->SetLockLevel(2);
    Shoot();
    EXPECT_EQ(Finder().photoKind, 0);
    EXPECT_EQ(Finder().repeatSubjectCount, 0);
    Finder().ClearTargetCircles();
}

// A photo-event subject in the frame becomes the subject with its event
// id, scores its locked part and starts its event: a photo of kind 6.
TEST_F(ShotEvaluationTest, APhotoEventSubjectIsTheSubjectAndScoresItsEvent)
{
    Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
    Game::Direction::PhotoEventDataManager::GetInstance()->Build();
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    Character::CharacterObject* other = Ghost(0);
    ASSERT_NE(other, nullptr);
    const int32_t eventId = Game::Direction::MakeEventId(258, 2);
    ghost->flags |= 0x4000000;
    ghost->photoEventId = eventId;
    NormalCharacterTargetCircle* circle = Finder().AddCharacterCircle(ghost, ghost->targetSet.GetEntry(0));
    NormalCharacterTargetCircle* otherCircle = Finder().AddCharacterCircle(other, other->targetSet.GetEntry(0));
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(otherCircle, nullptr);
    circle->SetLockLevel(3);
    otherCircle->SetLockLevel(3);
    qmgl::CCamera view;
    view.eye = Math::Vector4{0.0f, 0.0f, 250.0f, 1.0f};
    const int32_t points = static_cast<int32_t>(circle->ComputeLockPower(&view, true) * 125.0f);
    ASSERT_GT(points, 0);
    Finder().EvaluateShot(player, true, nullptr, &view);
    EXPECT_EQ(Finder().subject, ghost);
    EXPECT_EQ(Finder().subjectId, eventId);
    EXPECT_EQ(Finder().photoKind, 6);
    EXPECT_FLOAT_EQ(Finder().score, static_cast<float>(points));
    EXPECT_EQ(Game::Direction::PhotoPhaseManager::GetInstance()->GetPhase(),
              Game::Direction::PhotoPhaseManager::kPhaseEvent);
    EXPECT_EQ(ghost->photoEventId, -1);
    EXPECT_NE(ghost->flags & 0x40000, 0u);
    Finder().ClearTargetCircles();
    Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
    Character::CharacterManager::ReleaseCharacter(ghost);
    Character::CharacterManager::ReleaseCharacter(other);
}

// A script's act request gives the ghost the act's photo event: the photo
// that locks on to it scores its ghost-list entry's best and queues the
// event's direction.
class ScriptedPhotoEventTest : public testsupport::SelectionRigOver<ShotEvaluationTest> {};

TEST_F(ScriptedPhotoEventTest, AnActRequestedByAScriptStartsItsPhotoEventAtThePhoto)
{
    // An act the photo event table gives an event with a ghost-list entry.
    constexpr int32_t kEventAct = 250;
    testsupport::FreshGhostCatalogue catalogue;
    Game::Direction::PhotoPhaseManager* phase = Game::Direction::PhotoPhaseManager::GetInstance();
    phase->Clear();
    Game::Direction::PhotoEventDataManager::GetInstance()->Build();
    const Game::Direction::PhotoEventRecord* event =
        Game::Direction::PhotoEventDataManager::GetInstance()->FindEntryByAct(kEventAct);
    ASSERT_TRUE(event != nullptr && event->ghostIndex >= 0);
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    const Character::ActNameView act = Character::ActMacroNameTable::GetName(kEventAct);
    testsupport::EventScriptAssembler request;
    request.StringOp(Game::Story::EventScript::kOpSelectedRequestAct, {},
                     "0123456789" + std::string(act.name, act.length));
    ASSERT_EQ(RunCode(request, {Key(ghost)}), Game::Story::EventScript::kResultAdvance);

    ASSERT_NE(ghost->targetSet.GetEntry(0), nullptr);
    NormalCharacterTargetCircle* circle = Finder().AddCharacterCircle(ghost, ghost->targetSet.GetEntry(0));
    ASSERT_NE(circle, nullptr);
    circle->SetLockLevel(3);
    qmgl::CCamera view;
    view.eye = Math::Vector4{0.0f, 0.0f, 250.0f, 1.0f};
    const uint32_t points = static_cast<uint32_t>(circle->ComputeLockPower(&view, true) * 125.0f);
    ASSERT_GT(points, 0u);
    Finder().EvaluateShot(player, true, nullptr, &view);

    EXPECT_EQ(Finder().subjectId, event->eventId);
    EXPECT_EQ(Finder().photoKind, 6);
    EXPECT_EQ(Layout::GhostDataManager::GetBestScore(event->ghostIndex), points);
    EXPECT_EQ(phase->GetPhase(), Game::Direction::PhotoPhaseManager::kPhaseEvent);
    bool eventQueued = false;
    for (int64_t i = 0; i < phase->GetQueueCount(); ++i)
        eventQueued |= dynamic_cast<const Game::Direction::AfterPhotoEvent*>(phase->GetDirection(i)) != nullptr;
    EXPECT_TRUE(eventQueued);
    EXPECT_EQ(ghost->photoEventId, -1) << "the event is taken";
    Finder().ClearTargetCircles();
    phase->Clear();
    Character::CharacterManager::ReleaseCharacter(ghost);
}

// The world as a hint point sees it: the player at the origin with her
// Finder up and unrolled; what the shot shows and stops is recorded.
class ShotHintIo final : public Game::HintSubject::HintPointIo {
public:
    ShotHintIo() { Game::HintSubject::SetHintPointIo(this); }
    ~ShotHintIo() override { Game::HintSubject::SetHintPointIo(nullptr); }
    bool GetPlayerPosition(Math::Vector4* out) override
    {
        *out = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        return true;
    }
    bool HasPlayerObject() override { return true; }
    bool IsFinderRaised() override { return true; }
    float GetFinderRoll() override { return 0.0f; }
    int32_t GetPlayerZone() override { return -1; }
    bool IsPlayerInEventArea(int32_t) override { return true; }
    void SetPresentedVisibility(const Game::HintSubject::ObjectKey&, float visibility) override
    {
        shownVisibility = visibility;
    }
    void StopEffect(int32_t handle, float) override { stoppedEffect = handle; }

    float shownVisibility = -1.0f;
    int32_t stoppedEffect = -1;
};

// A shot takes every complete hint point whose whole circle is in its
// frame: the hint starts in the photo phase, gives the photo its kind and
// its subject, and leaves the manager; one with a taking area is
// photographed (its presented object shown, its effect stopped).
TEST_F(ShotEvaluationTest, AShotTakesTheCompleteHintPointsInItsFrame)
{
    using Game::HintSubject::HintPoint;
    ShotHintIo hintIo;
    Game::HintSubject::HintPointManager* hints = Game::HintSubject::HintPointManager::GetInstance();
    Game::Direction::PhotoPhaseManager* phases = Game::Direction::PhotoPhaseManager::GetInstance();
    Character::CharacterObject* followed = Character::CharacterManager::CreateCharacter(12, 3, 0);
    ASSERT_NE(followed, nullptr);
    const Game::HintSubject::ObjectKey followedKey{12, Game::HintSubject::ObjectKey::kCharacterTag, 3};
    struct Case {
        const char* name;
        int32_t kind;         // -1: none
        bool area;            // a taking area, which needs the circle at level 6
        bool subPointLocked;  // its sub-points in the frame
        int32_t subPoints;
        bool follows;
        bool taken;
        int32_t photoKind;
    } cases[] = {
        {"a plain hint", -1, false, false, 0, false, true, 7},
        {"a plain hint on a character", -1, false, false, 0, true, true, 7},
        {"a hint with its taking area", -1, true, false, 0, false, true, 8},
        {"a hint of kind 5", 5, false, false, 0, false, true, 5},
        {"a sub-point out of the frame", -1, false, false, 1, false, false, 0},
        {"every sub-point in the frame", -1, false, true, 1, false, true, 7},
    };
    const Math::Vector4 at{0.0f, 0.0f, 50.0f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hints->Clear();
        phases->Clear();
        hintIo.shownVisibility = -1.0f;
        hintIo.stoppedEffect = -1;
        ASSERT_TRUE(hints->AddHint(21, at));
        hints->SetFlag(21, &HintPoint::enabled, true);
        hints->SetFlag(21, &HintPoint::targetable, true);
        hints->SetKind(21, c.kind);
        if (c.follows)
            hints->SetFollow(21, followedKey);
        if (c.area) {
            hints->SetArea(21, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 100.0f);
            hints->SetPresentedObject(21, followedKey);
        }
        HintPoint* hint = hints->Find(21);
        ASSERT_NE(hint, nullptr);
        hint->effectHandle = 9;  // its effect runs
        SolidTargetCircle* whole = Finder().AddHintCircle(hint, nullptr);
        ASSERT_NE(whole, nullptr);
        whole->SetLockLevel(c.area ? TargetCircleBase::kLevelLocked : TargetCircleBase::kLevelTracked);
        for (int32_t i = 0; i < c.subPoints; ++i) {
            ASSERT_TRUE(hints->AddSubPoint(21, at));
            SolidTargetCircle* part = Finder().AddHintCircle(hint, &hint->subPoints[i]);
            ASSERT_NE(part, nullptr);
            part->SetLockLevel(c.subPointLocked ? TargetCircleBase::kLevelTracked : TargetCircleBase::kLevelOutside);
        }

        Shoot();
        EXPECT_EQ(Finder().photoKind, c.photoKind);
        EXPECT_EQ(hints->Find(21) == nullptr, c.taken) << "a taken hint leaves the manager";
        EXPECT_EQ(phases->GetQueueCount(), c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(phases->GetPhase(), Game::Direction::PhotoPhaseManager::kPhaseHint);
            const auto* direction = static_cast<const Game::Direction::AfterPhotoHint*>(phases->GetDirection(0));
            ASSERT_NE(direction, nullptr);
            EXPECT_EQ(direction->GetHintId(), 21);
            EXPECT_EQ(whole->GetSubject(), nullptr) << "its circle let go of it";
        }
        EXPECT_EQ(Finder().subject, c.follows ? followed : nullptr);
        EXPECT_EQ(hintIo.shownVisibility, c.area ? 1.0f : -1.0f) << "only an area hint is photographed";
        EXPECT_EQ(hintIo.stoppedEffect, c.taken ? 9 : -1) << "a hint that goes stops its effect";
        Finder().ClearTargetCircles();
    }
    hints->Clear();
    phases->Clear();
    Character::CharacterManager::ReleaseCharacter(followed);
}

TEST_F(ShotEvaluationTest, HitsKnockTheGhostAwayFromTheViewerThroughItsUpdate)
{
    qmgl::CCamera view;
    view.Setup(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f},
               Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 1.0471976f, 5.0f, 100000.0f, 16.0f / 9.0f, 0.0f);
    struct Case {
        const char* name;
        int32_t lens;
        float push;  // along -z
    } cases[] = {
        {"a plain hit: (600 - 100) / 600 x 75 / 100 x 100", -1, 62.5f},
        {"a direct hit of the grip-breaking lens", 4, 250.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* ghost = Ghost(0);
        ASSERT_NE(ghost, nullptr);
        // A model of one joint: enough for the ghost's own update to run.
        testsupport::RecordingSkeleton skeleton;
        skeleton.SetJoints({0});
        ghost->model = skeleton.Model();
        ghost->modelOps = &testsupport::RecordingSkeletonOperations();
        Finder().targets = {Target(ghost)};
        Finder().lensKind = c.lens;
        Finder().EvaluateShot(player, true, nullptr, &view);

        // The ghost's update glides it away from the viewer: the first pass
        // arms the glide, each further pass covers a third of what is left.
        Character::CharacterUpdateContext step;
        step.dt = step.realDt = 1.0f / 30.0f;
        std::vector<float> z;
        for (int pass = 0; pass < 4; ++pass) {
            Character::CharacterObject::Update(ghost, step);
            z.push_back(ghost->GetWorldMatrix().r[3].z);
        }
        const float third = c.push / 3.0f;
        EXPECT_FLOAT_EQ(z[0], 0.0f);
        EXPECT_NEAR(z[1], -third, 1e-3f);
        EXPECT_NEAR(z[2], -(third + 2.0f * third / 3.0f), 1e-3f);
        EXPECT_LT(z[3], z[2]);
        EXPECT_FLOAT_EQ(ghost->GetWorldMatrix().r[3].x, 0.0f);
        EXPECT_FLOAT_EQ(ghost->GetWorldMatrix().r[3].y, 0.0f);
        for (int pass = 0; pass < 200 && ghost->positionGlide.state != Character::PositionGlide::kIdle; ++pass)
            Character::CharacterObject::Update(ghost, step);
        EXPECT_EQ(ghost->positionGlide.state, Character::PositionGlide::kIdle);
        EXPECT_NEAR(ghost->GetWorldMatrix().r[3].z, -c.push, 0.02f) << "the whole push, and no further";
        ghost->model = nullptr;
        Character::CharacterManager::ReleaseCharacter(ghost);
    }
}

// The stop lens holds a surviving ghost: the plain hit's knock-back is
// dropped with the stop, so the ghost has not slid off when the stop ends.
TEST_F(ShotEvaluationTest, AStoppedGhostStaysWhereItWasHitWhenItsStopEnds)
{
    constexpr int32_t kStopLens = 1;
    FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
    const int32_t savedLens = custom->GetLensInSlot(0);
    const int32_t savedSlot = custom->GetSelectedLensSlot();
    custom->SetLensInSlot(0, kStopLens);
    custom->SetSelectedLensSlot(0);
    qmgl::CCamera view;
    view.Setup(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f},
               Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 1.0471976f, 5.0f, 100000.0f, 16.0f / 9.0f, 0.0f);
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({0});
    ghost->model = skeleton.Model();
    ghost->modelOps = &testsupport::RecordingSkeletonOperations();
    Finder().targets = {Target(ghost)};
    Finder().lensKind = kStopLens;
    Finder().EvaluateShot(player, true, nullptr, &view);
    ASSERT_GT(ghost->hitPoints, 0);
    ASSERT_GT(ghost->stopTimer, 0.0f);
    EXPECT_EQ(ghost->positionGlide.state, Character::PositionGlide::kIdle);

    Character::CharacterUpdateContext step;
    step.dt = step.realDt = 1.0f / 30.0f;
    int32_t passes = 0;
    for (; passes < 2000 && ghost->stopTimer > 0.0f; ++passes)
        Character::CharacterObject::Update(ghost, step);
    ASSERT_LE(ghost->stopTimer, 0.0f) << "the stop ends";
    for (int32_t pass = 0; pass < 60; ++pass)
        Character::CharacterObject::Update(ghost, step);
    EXPECT_FLOAT_EQ(ghost->GetWorldMatrix().r[3].z, 0.0f) << "after " << passes << " passes of stop";
    ghost->model = nullptr;
    Character::CharacterManager::ReleaseCharacter(ghost);
    custom->SetLensInSlot(0, savedLens);
    custom->SetSelectedLensSlot(savedSlot);
}

TEST_F(ShotEvaluationTest, TheShotTintFollowsTheChainAndTheLens)
{
    struct Case {
        const char* name;
        bool chain;
        int32_t lens;
        int32_t tint;  // -1: none
    } cases[] = {
        {"chain", true, -1, 3}, {"slow lens", false, 0, 4}, {"stop lens", false, 1, 5},
        {"status-three lens", false, 3, 6}, {"status-four lens", false, 2, 7}, {"plain", false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finder().chainActive = c.chain;
        Finder().chainTimer = c.chain ? 50.0f : 0.0f;
        Finder().lensKind = c.lens;
        testsupport::PostEffectScope postEffects;
        Shoot();
        const auto stored = testsupport::StoredPostEffect(10, 5);
        EXPECT_EQ(stored ? stored->id : -1, c.tint);
    }
}

TEST_F(ShotEvaluationTest, WithoutAShotNothingIsDamaged)
{
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    Finder().targets = {Target(ghost)};
    Finder().EvaluateShot(player, false, nullptr, nullptr);
    EXPECT_EQ(ghost->hitPoints, 600);
    EXPECT_FLOAT_EQ(Finder().damageSum, 0.0f);
    EXPECT_EQ(Finder().score, 0.0f);
}

TEST_F(ShotEvaluationTest, EachShotTellsTheLogItsKindAndScoreAndAFrameWithoutOneNothing)
{
    Character::CharacterObject* ghost = Ghost(100);
    ASSERT_NE(ghost, nullptr);
    Finder().targets = {Target(ghost)};
    testsupport::LogCapture log;
    Finder().EvaluateShot(player, false, nullptr, nullptr);
    EXPECT_TRUE(log.LinesStartingWith("photo: ").empty());
    Shoot();
    ASSERT_GT(Finder().score, 0.0f);
    const std::string expected = "photo: taken, kind " + std::to_string(Finder().photoKind) + ", score " +
                                 std::to_string(static_cast<int32_t>(Finder().score));
    EXPECT_EQ(log.LinesStartingWith("photo: "), std::vector<std::string>{expected});
    Character::CharacterManager::ReleaseCharacter(ghost);
}

TEST_F(ShotEvaluationTest, TheBestScoreOfALockedGhostRisesToTheShot)
{
    Character::CharacterObject* locked = Ghost(100);  // no damage: only its bits score
    Character::CharacterObject* unlocked = Ghost(100);
    ASSERT_NE(unlocked, nullptr);
    const int32_t entry = Character::GetGhostEntryNumber(30);
    ASSERT_GE(entry, 0);
    NormalCharacterTargetCircle* circle = Finder().AddCharacterCircle(locked, locked->targetSet.GetEntry(0));
    ASSERT_NE(circle, nullptr);
    circle->SetLockLevel(3);
    Finder().targets = {Target(locked), Target(unlocked)};
    Finder().lockCount = 5;
    const uint32_t before = Layout::GhostDataManager::GetBestScore(entry);
    Shoot();
    ASSERT_GT(Finder().score, 0.0f);
    EXPECT_EQ(Layout::GhostDataManager::GetBestScore(entry),
              std::max(before, static_cast<uint32_t>(Finder().score)));
    EXPECT_EQ(Finder().subject, locked) << "the nearest enemy of the locked circles";
    Finder().ClearTargetCircles();
}

// The achievements a shot unlocks reach the store.
class ShotAchievementTest : public ShotEvaluationTest {
protected:
    void SetUp() override
    {
        ShotEvaluationTest::SetUp();
        host::os::SetDocumentsFolderOverride(documents.Path().c_str());
        host::store::ResetScript();
        System::ResetPlatform();
        ResetStory();
        host::store::SetScript(host::store::Script{});
        ASSERT_TRUE(System::InitializePlatform());
        System::StartPlatformCallbacks();
        System::InitializeAchievements();
        host::store::TakeCallLog();
    }
    void TearDown() override
    {
        System::ResetPlatform();
        host::store::ResetScript();
        host::os::SetDocumentsFolderOverride(nullptr);
        ResetStory();
    }
    static void ResetStory()
    {
        System::SingletonPtr<Game::Story::StoryManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    // How often the shot set the achievement of `index`.
    static int32_t Unlocked(const std::vector<std::string>& log, int32_t index)
    {
        const std::string line = std::string("SetAchievement ") + System::GetAchievementEntry(index)->apiName;
        int32_t n = 0;
        for (const std::string& entry : log)
            n += entry == line ? 1 : 0;
        return n;
    }

    testsupport::TempDirectory documents;
};

TEST_F(ShotAchievementTest, KillsFullLocksChainsAndWetKillsUnlockTheirAchievements)
{
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    for (int32_t i = 0; i < 99; ++i) {
        story->CountFullLockShot();
        story->CountChain();
    }
    for (int32_t i = 0; i < 29; ++i)
        story->CountWetKill();
    player->ChangeWetState(true);
    Character::CharacterObject* a = Ghost(0, 50);
    Character::CharacterObject* b = Ghost(0, 50);
    ASSERT_NE(b, nullptr);
    b->hitPoints = 40;  // not at full life
    Finder().targets = {Target(a), Target(b)};
    Finder().lockCount = 5;
    Finder().lensKind = 9;  // a special shot with a full lock starts a chain
    Shoot();
    ASSERT_TRUE(Finder().chainActive);
    const std::vector<std::string> log = host::store::TakeCallLog();
    EXPECT_EQ(Unlocked(log, 38), 2) << "each kill";
    EXPECT_EQ(Unlocked(log, 31), 1) << "only the ghost at full life";
    EXPECT_EQ(Unlocked(log, 36), 1) << "two kills";
    EXPECT_EQ(Unlocked(log, 10), 1) << "the 100th full lock";
    EXPECT_EQ(Unlocked(log, 11), 1) << "the 100th chain";
    EXPECT_EQ(Unlocked(log, 9), 1) << "the 30th wet kill";
    EXPECT_EQ(story->GetWetKills(), 30);
    EXPECT_GT(story->GetScore(), 0);
}

TEST_F(ShotAchievementTest, TenPortraitsOfOneBystanderUnlockTheirAchievement)
{
    Character::CharacterObject* bystander = Character::CharacterManager::CreateCharacter(20, 501, 0);
    ASSERT_NE(bystander, nullptr);
    bystander->flags &= ~0x10u;
    NormalCharacterTargetCircle* circle = Finder().AddCharacterCircle(bystander, bystander->targetSet.GetEntry(0));
    ASSERT_NE(circle, nullptr);
    circle->SetLockLevel(3);
    for (int32_t shot = 1; shot <= 9; ++shot)
        Shoot();
    EXPECT_EQ(Unlocked(host::store::TakeCallLog(), 32), 0);
    Shoot();
    EXPECT_EQ(Unlocked(host::store::TakeCallLog(), 32), 1) << "the tenth";
    Finder().ClearTargetCircles();
}

}  // namespace
