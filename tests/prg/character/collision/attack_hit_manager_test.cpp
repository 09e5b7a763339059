// The collision event glue as characters meet it: contact pushes into
// character bodies and camera spheres through the push-normal group, the
// push-out response, and the attack-hit world.
#include "character/collision/attack_hit_manager.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "character/collision/collision_body.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/contact_push.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "../character_world_fixture.h"

namespace {

using Collision::AttackHitManager;
using Collision::ContactPush;
using Math::Vector4;

constexpr int32_t kBodyKind = 7;  // the character-body kind 0x80

class EventGlueTest : public charactertest::CharacterWorldTest {
protected:
    qmgl::CCollisionObject* Sphere(const Vector4& centre, uint64_t kind, void* user = nullptr)
    {
        qmgl::CCollisionObject* object = Keep(m_system->CreateSphere(centre, 1.0f));
        object->categoryBits = kind;
        object->userData = user;
        return object;
    }
    void Step()
    {
        ASSERT_TRUE(m_world->Update(false, false, false, true, false, nullptr, nullptr, 0, false));
        ASSERT_TRUE(m_world->DispatchEvents(false, nullptr));
    }
};

TEST_F(EventGlueTest, PushesAddUpPerAxisAndBodiesIgnoreEachOther)
{
    Collision::CharacterBody body;
    body.Init();
    qmgl::CCollisionObject* own = Sphere(Vector4{0, 0, 0, 0}, 0x80, &body.push);
    qmgl::CCollisionObject* wall = Sphere(Vector4{0, 0, 0, 0}, 0x1);
    Collision::CharacterBody otherBody;
    otherBody.Init();
    qmgl::CCollisionObject* other = Sphere(Vector4{0, 0, 0, 0}, 0x80, &otherBody.push);

    // Two contacts in one step: pushes of +3 and -2 on x.
    const Vector4 right[2] = {{1, 0, 0, 1}, {4, 0, 0, 1}};
    const Vector4 left[2] = {{1, 0, 0, 1}, {-1, 0, 0, 1}};
    // Ours second: its point is the second one, so the push flips.
    Collision::RecordContactPush(kBodyKind, wall, own, right);
    ASSERT_NE(body.GetPush(), nullptr);
    EXPECT_EQ(body.GetPush()->pushMin.x, -3.0f);
    EXPECT_EQ(body.GetPush()->pushMax.x, 0.0f);
    body.ClearPush();
    Collision::RecordContactPush(kBodyKind, own, wall, right);
    Collision::RecordContactPush(kBodyKind, own, wall, left);
    const ContactPush* push = body.GetPush();
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->pushMax.x, 3.0f);
    EXPECT_EQ(push->pushMin.x, -2.0f);
    EXPECT_EQ(push->pushMax.x + push->pushMin.x, 1.0f) << "the character moves by +1";
    EXPECT_EQ(push->pushMax.w, 0.0f);
    EXPECT_EQ(push->pushMin.w, 0.0f);

    // Two character bodies: neither records anything.
    body.ClearPush();
    Collision::RecordContactPush(kBodyKind, own, other, right);
    Collision::RecordContactPush(kBodyKind, other, own, left);
    EXPECT_EQ(body.GetPush(), nullptr);
    EXPECT_EQ(otherBody.GetPush(), nullptr);
}

TEST_F(EventGlueTest, ACameraSpherePushLandsInItsContactPushThroughTheGroup)
{
    Collision::PushNormalHandler handler(m_world, kBodyKind);
    ASSERT_TRUE(handler.IsRegistered());
    ContactPush camera;
    qmgl::CCollisionObject* sphere = Sphere(Vector4{0, 0, 0, 0}, 0x80, &camera);
    qmgl::CCollisionObject* wall = Sphere(Vector4{1.5f, 0, 0, 0}, 0x1);
    for (qmgl::CCollisionObject* object : {sphere, wall}) {
        ASSERT_TRUE(m_world->AddObject(object));
        ASSERT_TRUE(m_world->AddPartyEventMember(handler.groupIndex, object));
    }
    Step();
    EXPECT_EQ(camera.pushMax.w, 0.0f) << "a push was recorded";
    // From the sphere's point (1, 0, 0) to the wall's (0.5, 0, 0): the
    // overlap, pointing out of the wall.
    EXPECT_NEAR(camera.pushMin.x, -0.5f, 1e-5f);
    EXPECT_EQ(camera.pushMax.x, 0.0f);
}

TEST_F(EventGlueTest, PushOutOfContactMovesOurObjectOnly)
{
    qmgl::CCollisionObject* target = Sphere(Vector4{0, 0, 0, 0}, 0x2);
    qmgl::CCollisionObject* attacker = Sphere(Vector4{0, 0, 0, 0}, 0x1);
    const Vector4 contact[2] = {{1, 2, 3, 1}, {4, 0, 3, 1}};
    Collision::PushOutOfContact(1, attacker, target, contact);
    Vector4 p;
    target->GetPosition(&p);
    EXPECT_EQ(p.x, -3.0f) << "own point is the second: moves by first - second";
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 0.0f);
    attacker->GetPosition(&p);
    EXPECT_EQ(p.x, 0.0f);
    Collision::PushOutOfContact(1, attacker, attacker, contact);
    Collision::PushOutOfContact(1, target, target, contact);
    Collision::PushOutOfContact(1, target, attacker, nullptr);
    target->GetPosition(&p);
    EXPECT_EQ(p.x, -3.0f) << "both, neither or no contact: ignored";
}

TEST_F(EventGlueTest, AttackHitManagerWithoutAWorldDoesNothing)
{
    AttackHitManager manager;
    Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(33, 1, 0);
    ASSERT_NE(c, nullptr);
    qmgl::CCollisionObject* stray = Sphere(Vector4{0, 0, 0, 0}, 0x2);
    manager.RemoveBody(stray);  // returns at once
    manager.RemoveBody(nullptr);
    EXPECT_EQ(manager.AddAttacker(c, 1, Vector4{}), nullptr);
    EXPECT_EQ(manager.AddTarget(c, 1, Vector4{}), nullptr);
    manager.Step();
    EXPECT_EQ(manager.GetWorld(), nullptr);
    EXPECT_EQ(manager.GetHitCount(), 0);
    EXPECT_EQ(AttackHitManager::GetInstance(), AttackHitManager::GetInstance());
}

TEST_F(EventGlueTest, AttackHitManagerSpheresFollowTheirCharactersAndTargetsArePushedOut)
{
    AttackHitManager manager;
    manager.SetUp();
    ASSERT_NE(manager.GetWorld(), nullptr);
    ASSERT_NE(manager.GetHandler(), nullptr);
    ASSERT_TRUE(manager.GetHandler()->IsRegistered());
    EXPECT_EQ(manager.GetHandler()->kindIndex, 1);

    Character::CharacterObject* hunter = Character::CharacterManager::CreateCharacter(33, 1, 0);
    Character::CharacterObject* prey = Character::CharacterManager::CreateCharacter(33, 2, 0);
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(prey, nullptr);
    Math::Matrix44 at = hunter->GetWorldMatrix();
    at.r[3] = Vector4{100, 0, 0, 1};
    hunter->SetWorldMatrix(at);
    at.r[3] = Vector4{150, 0, 0, 1};
    prey->SetWorldMatrix(at);

    EXPECT_EQ(manager.AddAttacker(nullptr, 1, Vector4{}), nullptr);
    qmgl::CCollisionObject* attacker = manager.AddAttacker(hunter, 5, Vector4{1, 2, 3, 4});
    qmgl::CCollisionObject* target = manager.AddTarget(prey, 6, Vector4{});
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(attacker->categoryBits, AttackHitManager::kAttackerKind);
    EXPECT_EQ(target->categoryBits, AttackHitManager::kTargetKind);
    EXPECT_EQ(attacker->ignoreMask & 0x3, 0x1u);
    EXPECT_EQ(target->ignoreMask & 0x3, 0x2u);
    EXPECT_TRUE(manager.GetWorld()->ContainsObject(attacker));
    const uint32_t bit = uint32_t{1} << manager.GetHandler()->groupIndex;
    EXPECT_NE(attacker->partyBits & bit, 0u);
    EXPECT_NE(target->partyBits & bit, 0u);
    Vector4 p;
    attacker->GetPosition(&p);
    EXPECT_EQ(p.x, 100.0f);
    ASSERT_EQ(manager.GetHitCount(), 2);
    const AttackHitManager::HitEntry* first = manager.GetFirstHit();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object, attacker) << "insertion order";
    EXPECT_EQ(first->value, 5);
    EXPECT_EQ(first->vector.w, 4.0f);

    // The spheres (extent 40) overlap: the step pushes the target (the
    // handler's kind) out toward the attacker's point; the attacker stays.
    manager.Step();
    target->GetPosition(&p);
    EXPECT_NE(p.x, 150.0f) << "the target was pushed";
    attacker->GetPosition(&p);
    EXPECT_EQ(p.x, 100.0f);

    // A step puts each sphere back on its character first.
    at.r[3] = Vector4{500, 0, 0, 1};
    prey->SetWorldMatrix(at);
    manager.Step();
    target->GetPosition(&p);
    EXPECT_EQ(p.x, 500.0f) << "far apart: no push after the move";

    qmgl::CCollisionObject* stranger = Sphere(Vector4{0, 0, 0, 0}, 0x2);
    manager.RemoveBody(stranger);
    EXPECT_EQ(manager.GetHitCount(), 2) << "not in the list: nothing";
    attacker->AddReference();
    manager.RemoveBody(attacker);
    EXPECT_EQ(manager.GetHitCount(), 1);
    EXPECT_FALSE(manager.GetWorld()->ContainsObject(attacker));
    EXPECT_EQ(attacker->partyBits & bit, 0u);
    attacker->ReleaseReference();

    const uint32_t group = manager.GetHandler()->groupIndex;
    qmgl::CCollisionWorld* world = manager.GetWorld();
    world->AddReference();
    manager.ShutDown();
    EXPECT_EQ(manager.GetWorld(), nullptr);
    EXPECT_EQ(manager.GetHitCount(), 0);
    EXPECT_FALSE(world->IsEventGroupInstalled(group)) << "the handler's group went with it";
    world->ReleaseReference();
}

TEST_F(EventGlueTest, SetUpAgainReplacesTheWorldAndEmptiesTheList)
{
    AttackHitManager manager;
    manager.SetUp();
    Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(33, 1, 0);
    ASSERT_NE(manager.AddTarget(c, 0, Vector4{}), nullptr);
    qmgl::CCollisionWorld* before = manager.GetWorld();
    before->AddReference();
    manager.SetUp();
    EXPECT_NE(manager.GetWorld(), nullptr);
    EXPECT_NE(manager.GetWorld(), before);
    EXPECT_EQ(manager.GetHitCount(), 0);
    EXPECT_EQ(before->GetObjectCount(), 0u) << "the old spheres left the old world";
    ASSERT_NE(manager.GetHandler(), nullptr);
    EXPECT_EQ(manager.GetHandler()->eventWorld, manager.GetWorld());
    before->ReleaseReference();
    // The manager's end takes the world and the handler with it.
}

}  // namespace
