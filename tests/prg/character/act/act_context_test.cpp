#include "character/act/act_context.h"

#include <gtest/gtest.h>

#include <iterator>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "character/act/act_behavior.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_name_list.h"
#include "character/character_manager.h"
#include "game/battle/fragment_manager.h"
#include "game/battle/fragment.h"
#include "support/arena_scope.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"
#include "prg/character/recording_model.h"

namespace {

using Character::ActContext;
using Character::ActOwnerRecord;
using Character::CharacterManager;
using Character::CharacterObject;

// An owner record over a mode list of three global ids (5, 9, 20), as a
// behaviour host keeps it while its trees run.
class ActContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        Character::ActCommandQueue::AddUser();
        const Character::ActNameView names[] = {Character::ActModeNameTable::GetName(5),
                                                Character::ActModeNameTable::GetName(9),
                                                Character::ActModeNameTable::GetName(20)};
        m_modes.Assign(std::begin(names), std::end(names), System::get_character_allocator());
        ASSERT_EQ(m_modes.GetCount(), 3u);
        m_owner = MakeEnemy(30, 1);
        m_record.owner = m_record.acting = m_owner;
        m_record.activeModes = &m_modes;
        m_owner->blackboard.GetPointer(Act::Keys::OwnerRecord) = &m_record;
    }
    void TearDown() override
    {
        m_modes.Clear();
        Character::ActCommandQueue::RemoveUser();
        Game::Battle::FragmentManager::GetInstance()->Stop();
        CharacterManager::Shutdown();
    }
    CharacterObject* MakeEnemy(int32_t type, uint16_t id, int32_t mode = -1)
    {
        CharacterObject* c = CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr);
        c->flags |= 0x10;
        if (mode != -1)
            c->blackboard.GetInt(Act::Keys::Mode) = mode;
        return c;
    }
    // Joint 2 of the character at a point (a recording skeleton model).
    void PlaceJoint2(CharacterObject* c, testsupport::RecordingSkeleton* skeleton, float x)
    {
        skeleton->SetJoints({2});
        skeleton->joints[2].r[3] = Math::Vector4{x, 0.0f, 0.0f, 1.0f};
        c->model = skeleton->Model();
        c->modelOps = &testsupport::RecordingSkeletonOperations();
    }
    Act::Blackboard& Board() { return m_owner->blackboard; }

    testsupport::ArenaScope m_arenas;
    testsupport::ItemManagerScope m_itemManager;
    Character::ActModeList m_modes;
    ActOwnerRecord m_record;
    CharacterObject* m_owner = nullptr;
};

TEST_F(ActContextTest, WithoutAnOwnerRecordEveryServiceAnswersNeutral)
{
    Act::Blackboard empty;
    ActContext context;
    context.currentMotionId = 7;
    ActContext::FromBlackboard(&context, &empty);
    EXPECT_EQ(context.character, nullptr);
    EXPECT_EQ(context.animation, nullptr);
    EXPECT_EQ(context.owner, nullptr);
    EXPECT_EQ(context.currentMotionId, -1);
    EXPECT_FALSE(ActContext::ChangeMotion(context, 3, 0.0f, true));
    EXPECT_FALSE(ActContext::BeginFade(context, 1.0f));
    EXPECT_FALSE(ActContext::SetTargetRow(context, 1));
    EXPECT_FALSE(ActContext::PlaySeAtJoint(context, 1, -1));
    EXPECT_FALSE(Act::OnInterval(empty, 0.0f));
    EXPECT_EQ(Act::FindSharedModeIndex(empty, 0), -1);
    EXPECT_EQ(Act::CountOthersInMode(empty), 0);
    EXPECT_EQ(Act::CountTargeting(empty, 0, false), 0);
    EXPECT_EQ(Act::FindNearestOfType(empty, 30, -1, -1).y, Act::kNoGroundHeight);
    EXPECT_EQ(Act::CountOwnFragments(empty, 0), 0);
    EXPECT_FALSE(CharacterManager::IsCharacterSetLoaded(30, 0)) << "no load set was made";
}

TEST_F(ActContextTest, ModeCountsLeaveOutPropsTheVanishedAndOtherTypesWhenAsked)
{
    Board().GetInt(Act::Keys::Mode) = 1;  // the owner's own mode: index 1, id 9
    MakeEnemy(30, 2, 9);
    MakeEnemy(31, 3, 9);                          // another type
    MakeEnemy(30, 4, 9)->flags |= 0x200;          // vanished
    MakeEnemy(30, 9990, 9);                       // a prop id
    MakeEnemy(30, 5, 9)->flags &= ~0x10u;         // not an enemy
    MakeEnemy(30, 6, 5);                          // mode index 0
    EXPECT_EQ(Act::CountOthersInMode(Board()), 3) << "the owner and the two enemies in mode 9";
    EXPECT_EQ(Act::CountInMyModeOfType(Board()), 2);
    EXPECT_EQ(Act::CountInModeIndex(Board(), 1), 3) << "its own mode counts the owner once";
    EXPECT_EQ(Act::CountInModeIndex(Board(), 0), 1) << "another mode never counts the owner";
    EXPECT_EQ(Act::CountInModeIndexOfType(Board(), 0), 1);
    EXPECT_EQ(Act::CountInModeIndex(Board(), 7), 0) << "past the list: id -1, nobody's mode here";

    // Targets: the owner counts itself.
    EXPECT_EQ(Act::CountTargeting(Board(), 0, true), 3) << "the owner, ids 2 and 6";
    m_owner->blackboard.GetInt(Act::Keys::TargetKind) = 4;
    EXPECT_EQ(Act::CountTargeting(Board(), 4, false), 1);
}

TEST_F(ActContextTest, SharedModeSlotsRoundTripThroughTheModeList)
{
    struct Case {
        int32_t index;
        int32_t storedId;
        int32_t readBack;
    };
    const Case cases[] = {
        {2, 20, 2},
        {-3, 1, -3},  // id 1 is not in the list: it comes back as -3
        {-1, -1, -1},
        {3, -1, -1},  // past the end
    };
    for (const Case& k : cases) {
        Act::SetSharedMode(Board(), 4, k.index);
        EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(4), k.storedId) << k.index;
        EXPECT_EQ(Act::FindSharedModeIndex(Board(), 4), k.readBack) << k.index;
    }
}

TEST_F(ActContextTest, TheNearestOfATypeTakesItsNewModeAndRestarts)
{
    testsupport::RecordingSkeleton own, far, near, other;
    PlaceJoint2(m_owner, &own, 0.0f);
    CharacterObject* a = MakeEnemy(40, 2, 9);
    CharacterObject* b = MakeEnemy(40, 3, 9);
    CharacterObject* c = MakeEnemy(41, 4, 9);
    PlaceJoint2(a, &far, 50.0f);
    PlaceJoint2(b, &near, -20.0f);
    PlaceJoint2(c, &other, 1.0f);  // nearer, but not of the type

    const Math::Vector4 found = Act::FindNearestOfType(Board(), 40, 1, 2);
    EXPECT_EQ(found.x, -20.0f);
    EXPECT_EQ(b->blackboard.FindInt(Act::Keys::Mode), 20);
    EXPECT_TRUE(b->blackboard.FindBool(Act::Keys::ActRestart));
    EXPECT_EQ(a->blackboard.FindInt(Act::Keys::Mode), 9);
    EXPECT_EQ(a->blackboard.Find(Act::Keys::ActRestart), nullptr);

    // No candidate in mode index 0 (id 5): the owner's place, no ground,
    // and nobody's blackboard changes.
    m_owner->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 4, 5, 1}}});
    const Math::Vector4 none = Act::FindNearestOfType(Board(), 40, 0, 2);
    EXPECT_EQ(none.x, 3.0f);
    EXPECT_EQ(none.y, Act::kNoGroundHeight);
    EXPECT_EQ(none.z, 5.0f);
    EXPECT_EQ(a->blackboard.Find(Act::Keys::ActRestart), nullptr);
    for (CharacterObject* x : {m_owner, a, b, c})
        x->model = nullptr;
}

TEST_F(ActContextTest, MotionFadeTargetRowAndFragmentServices)
{
    ActContext context;
    ActContext::FromBlackboard(&context, &Board());
    ASSERT_EQ(context.character, m_owner);
    ASSERT_EQ(context.animation, &m_owner->animation);

    // The motion already playing and not ended: nothing; forced: again.
    EXPECT_FALSE(ActContext::ChangeMotion(context, context.currentMotionId, 0.2f, false));
    EXPECT_FALSE(m_owner->animation.IsStartRequested());
    ActContext::ChangeMotion(context, context.currentMotionId, 0.2f, true);
    EXPECT_TRUE(m_owner->animation.IsStartRequested());
    ActContext::ChangeMotion(context, 12, 0.2f, false);
    EXPECT_EQ(m_owner->animation.GetPendingMotionId(), 12);

    // One fall at a time, and only while visible.
    EXPECT_TRUE(ActContext::BeginFade(context, 0.5f));
    EXPECT_FALSE(ActContext::BeginFade(context, 0.5f));
    m_owner->fade0.Update(1.0f);
    EXPECT_FALSE(ActContext::BeginFade(context, 0.5f)) << "faded out";

    // Under 0x400000 the row is answered without asking the target set.
    const int32_t layout = m_owner->targetSet.GetLayoutIndex();
    m_owner->flags |= 0x400000;
    EXPECT_TRUE(ActContext::SetTargetRow(context, layout + 1));
    EXPECT_EQ(m_owner->targetSet.GetLayoutIndex(), layout);

    // Fragments at a joint the map has; the count waits for its gate.
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({3, 8});
    m_owner->model = skeleton.Model();
    m_owner->modelOps = &testsupport::RecordingSkeletonOperations();
    Game::Battle::FragmentManager* fragments = Game::Battle::FragmentManager::GetInstance();
    fragments->Start();
    Character::SpawnFragmentsAtPart(m_owner, 2, 8, 6);  // the barrier: type 2
    Character::SpawnFragmentsAtPart(m_owner, 2, 4, 6);  // not mapped
    Character::SpawnFragmentsAtPart(m_owner, 3, 8, 6);  // no such spawner
    ASSERT_EQ(fragments->CountFragmentsOf(m_owner), 6u);
    const std::vector<Game::Battle::Fragment*> made = fragments->CollectFragments();
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(made[0]->GetParam().targetJoint, 1) << "the model joint of joint 8 is the source joint";
    EXPECT_EQ(made[0]->GetParam().stayTime, -1.0f);
    EXPECT_EQ(Act::CountOwnFragments(Board(), 2), 0);
    Board().GetUInt(Act::Keys::FragmentCountGate) = 1;
    EXPECT_EQ(Act::CountOwnFragments(Board(), 2), 6);
    EXPECT_EQ(Act::CountOwnFragments(Board(), 0), 0) << "counted by type";
    m_owner->model = nullptr;

    // Sounds: figures play none.
    m_owner->figureFlag = 1;
    EXPECT_FALSE(ActContext::PlaySeAtJoint(context, 1, -1));
}

TEST_F(ActContextTest, MotionVariantsOfAKeyFollowTheContextsOrTheCurrentMotion)
{
    // The cast's stand key holds motion 1 and, in its third column, 88.
    CharacterObject* cast = MakeEnemy(2, 7);
    ActContext context;
    context.character = cast;
    struct Case {
        int32_t motion;
        int32_t key;
        bool belongs;
    };
    const Case cases[] = {{88, 241, true}, {1, 241, true}, {999, 241, false}, {88, 13, false}, {-1, 241, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        context.currentMotionId = c.motion;
        EXPECT_EQ(ActContext::FindMotionVariant(context, c.key), c.belongs);
    }
    context.character = nullptr;
    context.currentMotionId = 88;
    EXPECT_FALSE(ActContext::FindMotionVariant(context, 241));

    // The current form reads the animation object's motion, not a context.
    EXPECT_EQ(Character::GetCurrentMotionVariant(cast, 241),
              CharacterObject::FindMotionVariant(cast, cast->animation.GetMotionId(), 241, false));
    EXPECT_FALSE(Character::GetCurrentMotionVariant(nullptr, 241));
    m_record.acting = cast;
    EXPECT_EQ(Act::GetCurrentMotionVariant(Board(), 241), Character::GetCurrentMotionVariant(cast, 241));
    Act::Blackboard empty;
    EXPECT_FALSE(Act::GetCurrentMotionVariant(empty, 241));
}

}  // namespace
