#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "character/act/act_behavior.h"
#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "support/recording_allocator.h"
#include "system/memory/arenas.h"
#include "character/character_types.h"
#include "character/target_set/target_set.h"
#include "support/arena_scope.h"
#include "support/character/character_param_writer.h"

namespace {

using Character::CharacterHandle;
using Character::CharacterManager;
using Character::CharacterObject;

class CharacterObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::UnbindCharacterParamTable();
        Character::SetPlayerCharacterKind(-1);
        CharacterManager::Initialize();
    }
    void TearDown() override
    {
        CharacterManager::Shutdown();
        Character::UnbindCharacterParamTable();
        Character::SetPlayerCharacterKind(-1);
    }

    testsupport::ArenaScope m_arenas;
};

TEST_F(CharacterObjectTest, DefaultsWithoutAParameterRecord)
{
    CharacterObject* vozi = CharacterManager::CreateCharacter(1, 0, 0);
    ASSERT_NE(vozi, nullptr);
    EXPECT_EQ(vozi->hitPoints, 600);
    EXPECT_EQ(vozi->maxHitPoints, 600);
    EXPECT_EQ(vozi->spirit, 250);
    EXPECT_EQ(vozi->sneakMode, 2);
    EXPECT_EQ(vozi->sneakAct, 174);
    EXPECT_EQ(vozi->moveState.mode, 12);  // type 1 without a record
    EXPECT_EQ(vozi->flags, 0x43000001u);
    EXPECT_EQ(vozi->GetHandles(), nullptr);
    EXPECT_EQ(vozi->ikRig, nullptr);
    EXPECT_FLOAT_EQ(vozi->fade0.GetWeight(), 1.0f);
    CharacterObject* other = CharacterManager::CreateCharacter(2, 0, 0);
    EXPECT_EQ(other->moveState.mode, 0);
    // Traits: hostile and spectral types carry their flags from the start.
    EXPECT_EQ(CharacterManager::CreateCharacter(30, 0, 0)->flags, 0x43000001u | 0x18010u | 0x800000u);
    EXPECT_EQ(CharacterManager::CreateCharacter(65, 0, 0)->flags, 0x43000001u | 0x18010u);
}

TEST_F(CharacterObjectTest, LifeComesFromTheParameterRecord)
{
    testsupport::CharacterParamSpec spec;
    spec.names = {{"DUMMY", 0}, {"VOZI", 1}};
    spec.recordCount = 2;
    std::vector<uint8_t> file = testsupport::BuildCharacterParamFile(spec);
    const size_t record1 = file.size() - 112;
    file[record1 + 0] = 0x2C;  // 300
    file[record1 + 1] = 0x01;
    file[record1 + 56] = 0xFF;  // -1 as a signed 16-bit word
    file[record1 + 57] = 0xFF;
    ASSERT_TRUE(Character::BindCharacterParamTable(file.data(), file.size()));
    CharacterObject* vozi = CharacterManager::CreateCharacter(1, 0, 0);
    EXPECT_EQ(vozi->hitPoints, 300);
    EXPECT_EQ(vozi->maxHitPoints, 300);
    EXPECT_EQ(vozi->spirit, -1);
    EXPECT_EQ(vozi->moveState.mode, 0);  // a record: no special move mode
}

TEST_F(CharacterObjectTest, AKindThreePlayerStartsOthersQuiet)
{
    Character::SetPlayerCharacterKind(3);
    CharacterObject* c = CharacterManager::CreateCharacter(30, 0, 0);
    EXPECT_EQ(c->sneakMode, 0);
    EXPECT_EQ(c->sneakAct, 74);
    EXPECT_EQ(c->targetSet.GetLayoutIndex(), 1);
    EXPECT_TRUE(c->targetSet.IsFixed());
}

TEST_F(CharacterObjectTest, HandlesLinkUnlinkAndAreNulledOnRelease)
{
    CharacterObject* c = CharacterManager::CreateCharacter(4, 1, 0);
    CharacterHandle a{c}, b{c}, d{c};
    CharacterHandle::Link(&a);
    CharacterHandle::Link(&b);
    EXPECT_EQ(c->GetHandles(), &b);  // the second linked is the head
    CharacterHandle::Link(&d);
    EXPECT_EQ(CharacterHandle::Unlink(&b), c);  // the middle: neighbours joined
    EXPECT_EQ(d.next, &a);
    EXPECT_EQ(a.previous, &d);
    EXPECT_EQ(CharacterHandle::Unlink(&d), c);  // the head: the next becomes head
    EXPECT_EQ(c->GetHandles(), &a);
    EXPECT_EQ(a.previous, nullptr);
    CharacterHandle::Link(&b);
    CharacterManager::ReleaseCharacter(c);
    for (CharacterHandle* h : {&a, &b}) {
        EXPECT_EQ(h->character, nullptr);
        EXPECT_EQ(h->previous, nullptr);
        EXPECT_EQ(h->next, nullptr);
    }
}

TEST_F(CharacterObjectTest, TransformSlotsGiveTheWorldMatrix)
{
    CharacterObject* c = CharacterManager::CreateCharacter(4, 1, 0);
    c->SetWorldMatrix(Math::Matrix44{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {4, 5, 6, 1}}});
    const Character::TransformSourceTable* table = c->GetTransformTable();
    const Math::Vector4* position = table->getPosition(c);
    EXPECT_EQ(position->x, 4.0f);
    EXPECT_EQ(position->z, 6.0f);
    EXPECT_EQ(table->getWorldMatrix(c), &c->GetWorldMatrix());
    EXPECT_EQ(table->getWorldMatrix(c)->r[2].x, 1.0f);
}

TEST_F(CharacterObjectTest, CountOfTypeSkipsPlaceholdersVanishedAndLifeless)
{
    CharacterManager::CreateCharacter(40, 1, 0);
    CharacterManager::CreateCharacter(40, 2, 0)->hitPoints = 0;
    CharacterManager::CreateCharacter(40, 9992, 0);
    CharacterManager::CreateCharacter(40, 9996, 0);
    CharacterManager::CreateCharacter(40, 3, 0)->flags |= 0x200;
    CharacterManager::CreateCharacter(41, 1, 0);
    EXPECT_EQ(CharacterManager::CountOfType(40, false), 3);
    EXPECT_EQ(CharacterManager::CountOfType(40, true), 2);
    EXPECT_EQ(CharacterManager::CountOfType(42, false), 0);
    EXPECT_TRUE(CharacterManager::AnyOfType(40, true));
    EXPECT_FALSE(CharacterManager::AnyOfType(42, false));
    // Only uncounted ones: none.
    CharacterManager::CreateCharacter(43, 9990, 0);
    CharacterManager::CreateCharacter(43, 4, 0)->flags |= 0x200;
    CharacterManager::CreateCharacter(44, 1, 0)->hitPoints = 0;
    EXPECT_FALSE(CharacterManager::AnyOfType(43, false));
    EXPECT_TRUE(CharacterManager::AnyOfType(44, false));
    EXPECT_FALSE(CharacterManager::AnyOfType(44, true));
}

TEST_F(CharacterObjectTest, AKeyDifferingOnlyInCategoryIsNotFound)
{
    CharacterObject* c = CharacterManager::CreateCharacter(4, 1, 0);
    EXPECT_EQ(CharacterManager::Find(4, 1), c);
    EXPECT_EQ(c->GetKey().category, 1);
    EXPECT_EQ(CharacterManager::Find(4, 2), nullptr);
    EXPECT_EQ(CharacterManager::Find(5, 1), nullptr);
    EXPECT_EQ(CharacterManager::FindByKey(Character::CharacterKey{4, 1, 1}), c);
    EXPECT_EQ(CharacterManager::FindByKey(Character::CharacterKey{4, 4, 1}), nullptr);
}

TEST_F(CharacterObjectTest, ConstructionBuildsTheHeldObjects)
{
    CharacterObject* c = CharacterManager::CreateCharacter(33, 7, 2);
    ASSERT_NE(c, nullptr);
    // The blend layers carry their modes in the order of construction.
    const int32_t modes[] = {c->blend0.GetMode(), c->blend1.GetMode(), c->blend2.GetMode(), c->blend3.GetMode(),
                             c->blend4.GetMode()};
    const int32_t expected[] = {0, 1, 1, 3, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(modes[i], expected[i]) << "blend " << i;
    EXPECT_EQ(c->motion.GetJointBuffer(), &c->jointBuffer);
    EXPECT_TRUE(c->shapeMotion.GetName().empty());
    EXPECT_EQ(c->effects.GetOwnerType(), 33);
    EXPECT_EQ(c->effects.GetOwnerId(), 7);
    EXPECT_EQ(c->effects.GetResourceInstance(), 2);
    EXPECT_EQ(c->lookAt.GetType(), 33);
    EXPECT_EQ(c->lookAt.enabled, 1);
    EXPECT_EQ(c->headLook.targetJoint, -1);
    for (const Character::GroundProbe* probe : {&c->moveState.groundBelow, &c->moveState.surfaceBelow,
                                                &c->moveState.groundAhead30, &c->moveState.groundAhead60,
                                                &c->moveState.surfaceAhead30, &c->moveState.surfaceAhead60})
        EXPECT_EQ(probe->height, -10000.0f);
    EXPECT_EQ(c->moveState.targetPoint.w, 1.0f);
    EXPECT_EQ(c->moveState.maximumSpeed, 50.0f);
    EXPECT_EQ(c->jointSway.reset, 1);
    EXPECT_FLOAT_EQ(c->jointSway.stiffness, 0.25f);
    EXPECT_FLOAT_EQ(c->jointSway.stretch, 0.1f);
    EXPECT_FLOAT_EQ(c->positionGlide.divisor, 5.0f);
    EXPECT_EQ(c->modelMatrix.r[3].w, 1.0f);
    EXPECT_EQ(c->behavior, nullptr);
    EXPECT_TRUE(c->blackboard.IsEmpty());
    EXPECT_EQ(c->collisionBody, nullptr);  // no collision system here
    EXPECT_FLOAT_EQ(c->wanderTimer, -1.0f);
    EXPECT_EQ(c->actStamp, static_cast<int32_t>(0x80000000u));
}

TEST_F(CharacterObjectTest, TheCollisionBodyIsASphereThatPointsBackAndGoesWithTheCharacter)
{
    testsupport::RecordingAllocator arena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&arena, 4, nullptr, 16, 0, nullptr);
    ASSERT_NE(system, nullptr);
    CharacterObject* c = CharacterManager::CreateCharacter(4, 1, 0);
    ASSERT_NE(c->collisionBody, nullptr);
    EXPECT_EQ(c->collisionBody->GetShapeType(), qmgl::kCollisionShapeSphere);
    EXPECT_EQ(c->collisionBody->userData, c);
    EXPECT_EQ(c->collisionBody->categoryBits, 4u);
    EXPECT_EQ(c->collisionBody->GetReferenceCount(), 1);
    CharacterManager::ReleaseCharacter(c);
    system->ReleaseReference();
    EXPECT_EQ(arena.LiveCount(), 0) << "the body's reference was kept";
}

// A behaviour host that counts what is asked of it.
struct CountingHost final : Character::ActBehaviorBase {
    explicit CountingHost(bool init, int* destroyed) : initResult(init), destroyedCount(destroyed) {}
    ~CountingHost() override { ++*destroyedCount; }
    bool Initialize(Act::Blackboard* board) override
    {
        board->GetInt(Act::Keys::Mode) = 3;
        ++initialized;
        return initResult;
    }
    void Move(Act::Blackboard*, CharacterObject*) override { ++moved; }
    bool initResult;
    int* destroyedCount;
    int initialized = 0;
    int moved = 0;
};

TEST_F(CharacterObjectTest, InstallBehaviorRunsStartUpAndTheCharacterOwnsTheHost)
{
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    int destroyed = 0;
    auto make = [&](bool init) {
        return ::new (arena->Allocate(sizeof(CountingHost), &qmgl::kDefaultTag)) CountingHost(init, &destroyed);
    };
    CharacterObject* c = CharacterManager::CreateCharacter(30, 1, 0);
    CountingHost* first = make(false);
    c->InstallBehavior(first, arena);
    EXPECT_EQ(first->initialized, 1);
    EXPECT_EQ(first->moved, 0);  // Initialize said false: no Move
    EXPECT_EQ(c->blackboard.FindInt(Act::Keys::ModeIndex), 3);
    EXPECT_NE(Character::ActCommandQueue::Get(), nullptr);  // a host holds the queue

    CountingHost* second = make(true);
    c->InstallBehavior(second, arena);
    EXPECT_EQ(destroyed, 1);  // the first one went
    EXPECT_EQ(second->moved, 1);
    EXPECT_EQ(Character::ActCommandQueue::GetUserCount(), 1);

    CharacterManager::ReleaseCharacter(c);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(Character::ActCommandQueue::Get(), nullptr);  // the last host took the queue along
}

}  // namespace
