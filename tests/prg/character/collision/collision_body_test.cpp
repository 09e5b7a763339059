#include "character/collision/collision_body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "support/recording_allocator.h"

namespace {

using Collision::BodyRef;
using Collision::CharacterBody;
using Collision::ContactPushRecord;

constexpr int32_t kPushKind = 7;  // the kind index the test's handler acts for

void ExpectVector(const Math::Vector4& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-4f) << what;
    EXPECT_NEAR(v.y, y, 1e-4f) << what;
    EXPECT_NEAR(v.z, z, 1e-4f) << what;
    EXPECT_NEAR(v.w, w, 1e-4f) << what;
}

// Same rotation: equal up to the sign of all four lanes.
void ExpectSameRotation(const Math::Quaternion& a, const Math::Quaternion& b, const char* what)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << what;
}

// A quarter turn about y: rows (0, 0, -1), (0, 1, 0), (1, 0, 0).
Math::Matrix44 QuarterTurnY(float rowScale, const Math::Vector4& translation)
{
    Math::Matrix44 m;
    m.r[0] = Math::Vector4{0.0f, 0.0f, -rowScale, 0.0f};
    m.r[1] = Math::Vector4{0.0f, rowScale, 0.0f, 0.0f};
    m.r[2] = Math::Vector4{rowScale, 0.0f, 0.0f, 0.0f};
    m.r[3] = translation;
    return m;
}

class CollisionBodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_system = qmgl::CCollisionSystem::Create(&m_arena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override
    {
        if (m_world != nullptr) {
            m_world->Clear();
            m_world->ReleaseReference();
        }
        if (m_system != nullptr)
            m_system->ReleaseReference();
        EXPECT_EQ(m_arena.LiveCount(), 0) << "a collision reference was kept";
    }

    // The standard capsule in a body with the character offsets.
    void MakeCapsuleBody(BodyRef* out, qmgl::CCollisionWorld* world, const Math::Vector4& positionOffset,
                         const Math::Quaternion& rotationOffset = Math::Quaternion{0, 0, 0, 1})
    {
        qmgl::CCollisionObject* capsule = m_system->CreateCapsule(Math::Vector4{0, 0, 0, 0}, Math::Vector4{0, 1, 0, 0},
                                                                  Collision::kCharacterCapsuleHalfLength,
                                                                  Collision::kCharacterCapsuleRadius);
        ASSERT_NE(capsule, nullptr);
        BodyRef::Make(out, capsule, world, rotationOffset, positionOffset, Math::Vector4{1, 1, 1, 1}, 0);
        capsule->ReleaseReference();
    }

    testsupport::RecordingAllocator m_arena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
};

TEST_F(CollisionBodyTest, MakeStoresTheOffsetsInvertedAndAddsToTheWorld)
{
    BodyRef body;
    const Math::Quaternion q{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
    MakeCapsuleBody(&body, m_world, Math::Vector4{1, 2, 3, 4}, q);
    ASSERT_NE(body.object, nullptr);
    EXPECT_TRUE(m_world->ContainsObject(body.object));
    ExpectVector(body.rotationOffset, 0.0f, -std::sqrt(0.5f), 0.0f, std::sqrt(0.5f), "rotation inverted");
    ExpectVector(body.positionOffset, -1, -2, -3, -4, "position negated");

    BodyRef loose;
    MakeCapsuleBody(&loose, nullptr, Math::Vector4{0, 0, 0, 0});
    ASSERT_NE(loose.object, nullptr);
    EXPECT_EQ(loose.object->world, nullptr) << "no world: nothing added";
}

TEST_F(CollisionBodyTest, ScaledRowsGiveTheScaleAndAnUnscaledRotationWithoutAllocating)
{
    BodyRef body;
    MakeCapsuleBody(&body, m_world, Math::Vector4{0, Collision::kCharacterCapsuleHeight, 0, 0});
    const Math::Matrix44 m = QuarterTurnY(2.0f, Math::Vector4{10, 20, 30, 1});
    const int32_t blocksBefore = m_arena.LiveCount();
    body.SetTransform(m);
    EXPECT_EQ(m_arena.LiveCount(), blocksBefore) << "a sync allocates nothing";

    ExpectVector(body.scale, 2, 2, 2, 0, "scale");
    Math::Quaternion expected;
    Math::QuaternionFromRotationRows(&expected, QuarterTurnY(1.0f, Math::Vector4{0, 0, 0, 1}));
    ExpectSameRotation(body.object->GetRotation(), expected, "unscaled rotation");
    EXPECT_NEAR(expected.x * expected.x + expected.y * expected.y + expected.z * expected.z + expected.w * expected.w,
                1.0f, 1e-4f);
    Math::Vector4 position;
    body.object->GetPosition(&position);
    ExpectVector(position, 10, 20 + 160, 30, position.w, "capsule centre 2 * 80 along row 1");
}

TEST_F(CollisionBodyTest, SetTransformScaledUsesTheGivenScaleAndTheRowsAsTheyAre)
{
    BodyRef body;
    MakeCapsuleBody(&body, m_world, Math::Vector4{5, 10, 0, 0});
    body.SetTransformScaled(QuarterTurnY(1.0f, Math::Vector4{1, 2, 3, 1}), Math::Vector4{3, 2, 1, 0});
    ExpectVector(body.scale, 3, 2, 1, 0, "scale as given");
    Math::Vector4 position;
    body.object->GetPosition(&position);
    // p = (5, 10, 0) scaled to (15, 20, 0): 15 * row0 + 20 * row1 + row3.
    ExpectVector(position, 1, 22, 3 - 15, position.w, "position");
}

TEST_F(CollisionBodyTest, RotationOffsetFollowsTheOwnerRotation)
{
    BodyRef body;
    const Math::Quaternion q{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
    MakeCapsuleBody(&body, m_world, Math::Vector4{0, 0, 0, 0}, q);
    Math::Matrix44 identity;
    identity.r[0] = Math::Vector4{1, 0, 0, 0};
    identity.r[1] = Math::Vector4{0, 1, 0, 0};
    identity.r[2] = Math::Vector4{0, 0, 1, 0};
    identity.r[3] = Math::Vector4{0, 0, 0, 1};
    body.SetTransform(identity);
    ExpectSameRotation(body.object->GetRotation(), q, "identity owner: the offset as given");
    body.SetTransform(QuarterTurnY(1.0f, Math::Vector4{0, 0, 0, 1}));
    Math::Quaternion r;
    Math::QuaternionFromRotationRows(&r, QuarterTurnY(1.0f, Math::Vector4{0, 0, 0, 1}));
    ExpectSameRotation(body.object->GetRotation(), Math::QuaternionMultiply(r, q), "owner rotation times the offset");
}

TEST_F(CollisionBodyTest, MoveAssignLeavesTheSourceItsWorldButNoObject)
{
    BodyRef source;
    MakeCapsuleBody(&source, m_world, Math::Vector4{0, 80, 0, 0});
    source.value = 9;
    qmgl::CCollisionObject* object = source.object;
    BodyRef target;
    target.MoveAssign(source);
    EXPECT_EQ(source.object, nullptr);
    EXPECT_EQ(source.world, m_world);
    EXPECT_EQ(target.object, object);
    EXPECT_EQ(target.world, m_world);
    EXPECT_EQ(target.value, 9);
    ExpectVector(target.positionOffset, 0, -80, 0, 0, "offsets copied");

    source.Release();
    EXPECT_TRUE(m_world->ContainsObject(object)) << "the emptied source removes nothing";
    target.Release();
    EXPECT_EQ(target.object, nullptr);
    EXPECT_EQ(target.world, m_world) << "the world reference stays until destruction";
}

TEST_F(CollisionBodyTest, AttachMakesACharacterObjectInThePushGroup)
{
    Collision::PushNormalHandler handler(m_world, kPushKind);
    ASSERT_TRUE(handler.IsRegistered());
    const uint32_t groupBit = uint32_t{1} << handler.groupIndex;

    CharacterBody character;
    character.Init();
    BodyRef made;
    MakeCapsuleBody(&made, m_world, Math::Vector4{0, 80, 0, 0});
    character.Attach(made, &handler);
    qmgl::CCollisionObject* object = character.body.object;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(made.object, nullptr) << "the body was consumed";
    EXPECT_EQ(object->categoryBits, 0x80u);
    EXPECT_EQ(object->ignoreMask, 0x4FDu);
    EXPECT_EQ(object->userData, static_cast<void*>(&character.push));
    EXPECT_NE(object->partyBits & groupBit, 0u);
    EXPECT_EQ(character.partyLink, static_cast<Collision::PartyEvent<Collision::PushNormalHandler>*>(&handler));

    // A contact recorded through the user pointer lands in the body's pushes.
    qmgl::CCollisionObject* wall = m_system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
    wall->categoryBits = 1;
    const Math::Vector4 contact[2] = {{0, 0, 0, 1}, {3, 0, 0, 1}};
    object->categoryBits = uint64_t{1} << kPushKind;
    Collision::RecordContactPush(kPushKind, object, wall, contact);
    ASSERT_NE(character.GetPush(), nullptr);
    EXPECT_FLOAT_EQ(character.GetPush()->pushMax.x, 3.0f);

    character.Release();
    EXPECT_EQ(character.body.object, nullptr);
    EXPECT_EQ(character.partyLink, nullptr);
    EXPECT_EQ(character.GetPush(), nullptr) << "pushes cleared";
    EXPECT_FALSE(m_world->ContainsObject(object));
    wall->ReleaseReference();
}

TEST_F(CollisionBodyTest, MakeCharacterBodyPlacesTheStandardCapsule)
{
    Collision::PushNormalHandler handler(m_world, kPushKind);
    CharacterBody character;
    character.Init();
    Math::Matrix44 m = QuarterTurnY(1.0f, Math::Vector4{5, 0, 7, 1});
    ASSERT_TRUE(Collision::MakeCharacterBody(&character, m_system, m_world, &handler, m));
    ASSERT_NE(character.body.object, nullptr);
    EXPECT_EQ(character.body.object->GetShapeType(), qmgl::kCollisionShapeCapsule);
    EXPECT_TRUE(m_world->ContainsObject(character.body.object));
    EXPECT_EQ(character.body.object->ignoreMask, 0x4FDu);
    character.Release();
}

TEST(CharacterBodyPush, GetPushTestsTheMaximumsWOnly)
{
    struct Case {
        const char* name;
        float maxW;
        float minW;
        bool expected;
    };
    const Case cases[] = {
        {"cleared", 1.0f, 1.0f, false},
        {"recorded", 0.0f, 0.0f, true},
        {"only the maximum's w written", 0.5f, 1.0f, true},
        {"only the minimum's w written", 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        CharacterBody character;
        character.Init();
        character.push.pushMax.w = c.maxW;
        character.push.pushMin.w = c.minW;
        EXPECT_EQ(character.GetPush() != nullptr, c.expected) << c.name;
    }
    // A push recorded only along x still gives the pair; the minimum keeps 0.
    CharacterBody character;
    character.Init();
    ContactPushRecord* record = &character.push;
    record->pushMax.x = 4.0f;
    record->pushMax.w = record->pushMin.w = 0.0f;
    ASSERT_EQ(character.GetPush(), record);
    ExpectVector(character.GetPush()->pushMin, 0, 0, 0, 0, "minimum untouched but w");
}

}  // namespace
