#include "game/camera/camera_collision_check.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "../../character/character_world_fixture.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_orbit.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::CameraOrbit;

// A kind that both the probe rays and the camera sphere's contacts see.
constexpr uint64_t kCameraSolidKind = 0x10;
// The push handler acts for kind index 7, the camera sphere's 0x80.
constexpr int32_t kCameraPushKind = 7;

class CameraSphereProbe : public Game::Camera::Decorator::SimpleCollisionCheck {
public:
    using SimpleCollisionCheck::push;
    using SimpleCollisionCheck::registration;
};

class CameraSphereTest : public charactertest::CharacterWorldTest {
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        CameraManager::Reset();
        CameraManager::SetCollisionWorld(m_world);
    }
    void TearDown() override
    {
        CameraManager::Reset();
        CharacterWorldTest::TearDown();
    }

    qmgl::CCollisionObject* Box(const Math::Vector4& centre, const Math::Vector4& halfExtents)
    {
        qmgl::CCollisionBox box;
        box.centre = centre;
        box.axes[0] = Math::Vector4{1, 0, 0, 0};
        box.axes[1] = Math::Vector4{0, 1, 0, 0};
        box.axes[2] = Math::Vector4{0, 0, 1, 0};
        box.halfExtents = halfExtents;
        qmgl::CCollisionObject* object = Keep(m_system->CreateBox(box));
        object->categoryBits = kCameraSolidKind;
        object->ignoreMask = Game::Camera::kCameraSphereKind;
        EXPECT_TRUE(m_world->AddObject(object));
        return object;
    }
    // A wall across z = -100 (faces at -95 and -105) and a floor whose top is y = 0.
    void BuildWallAndFloor()
    {
        Box(Math::Vector4{0, 100, -100, 1}, Math::Vector4{500, 200, 5, 0});
        Box(Math::Vector4{0, -10, 0, 1}, Math::Vector4{2000, 10, 2000, 0});
        ASSERT_TRUE(m_world->ProcessQueue(false, nullptr, nullptr, 0, false));
    }
};

TEST_F(CameraSphereTest, AttachMakesAKind80SphereInTheStageGroup)
{
    Game::Camera::CameraCollisionRegistration handler(m_world, kCameraPushKind);
    ASSERT_TRUE(handler.IsRegistered());
    CameraSphereProbe sphere;
    sphere.Attach(Math::Vector4{1, 2, 3, 1}, Game::Camera::kCameraSphereExtents, &handler);
    qmgl::CCollisionObject* object = sphere.GetSphere();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->categoryBits, 0x80u);
    EXPECT_EQ(object->ignoreMask, 0x2FCu);
    EXPECT_EQ(object->userData, static_cast<void*>(&sphere.push));
    EXPECT_NE(object->partyBits & (uint32_t{1} << handler.groupIndex), 0u);
    Math::Vector4 position;
    object->GetPosition(&position);
    EXPECT_EQ(position.y, 2.0f);
    sphere.Detach();
}

TEST_F(CameraSphereTest, AWallBetweenOriginAndEyeHoldsTheViewInFront)
{
    Game::Camera::CameraCollisionRegistration handler(m_world, kCameraPushKind);
    BuildWallAndFloor();
    CameraSphereProbe sphere;
    sphere.Attach(Math::Vector4{0, 140, -300, 1}, Game::Camera::kCameraSphereExtents, &handler);
    const Math::Vector4 origin{0, 140, 0, 1};
    sphere.Probe(Math::Vector4{0, 140, -300, 1}, &origin);
    EXPECT_NEAR(sphere.GetProbePosition().z, -94.0f, 1e-3f) << "one unit in front of the wall";
    EXPECT_EQ(sphere.GetProbePosition().y, 140.0f);
    // The stage's push handler reports the contact of the sphere with the
    // wall: from the sphere's point to the wall's face, 4 out along +z.
    const Math::Vector4 contact[2] = {{0, 140, -99, 1}, {0, 140, -95, 1}};
    Collision::RecordContactPush(kCameraPushKind, sphere.GetSphere(), m_objects[0], contact);
    CameraOrbit orbit;
    orbit.eye = Math::Vector4{0, 140, -300, 1};
    orbit.target = Math::Vector4{0, 130, 0, 1};
    ASSERT_TRUE(sphere.Correct(&orbit));
    const float moved = orbit.eye.z - -300.0f;
    EXPECT_FLOAT_EQ(orbit.eye.z, -90.0f) << "pushed out of the wall";
    EXPECT_NEAR(orbit.target.z, moved, 1e-3f) << "the target moves by the same offset";
    EXPECT_NEAR(orbit.target.y - orbit.eye.y, -10.0f, 1e-3f);
    EXPECT_EQ(sphere.GetCorrectedEye().z, orbit.eye.z);
    EXPECT_NEAR(orbit.distance, 300.1666f, 1e-2f) << "the direction and length stay";
    sphere.Detach();
}

TEST_F(CameraSphereTest, TheFloorRayLiftsTheSphereFiveAboveTheFloor)
{
    BuildWallAndFloor();
    CameraSphereProbe sphere;
    sphere.Attach(Math::Vector4{}, Game::Camera::kCameraSphereExtents, nullptr);
    const Math::Vector4 origin{0, 140, 0, 1};
    sphere.Probe(Math::Vector4{0, 3, -50, 1}, &origin);
    EXPECT_NEAR(sphere.GetProbePosition().y, 5.0f, 1e-4f);
    EXPECT_NEAR(sphere.GetProbePosition().z, -50.0f, 1e-4f);
    sphere.Probe(Math::Vector4{0, 30, -50, 1}, &origin);
    EXPECT_NEAR(sphere.GetProbePosition().y, 30.0f, 1e-4f) << "out of the floor ray's reach";
    sphere.Detach();
}

TEST_F(CameraSphereTest, WithoutAWorldThereIsNoSphere)
{
    CameraManager::SetCollisionWorld(nullptr);
    CameraSphereProbe sphere;
    sphere.Attach(Math::Vector4{}, Game::Camera::kCameraSphereExtents, nullptr);
    EXPECT_EQ(sphere.GetSphere(), nullptr);
    sphere.Probe(Math::Vector4{1, 2, 3, 1}, nullptr);
    CameraOrbit orbit;
    orbit.eye = Math::Vector4{1, 2, 3, 1};
    EXPECT_FALSE(sphere.Correct(&orbit));
    EXPECT_EQ(orbit.eye.x, 1.0f);
    sphere.Detach();
}

TEST_F(CameraSphereTest, DetachLeavesTheGroupAndTheWorldAndFreesTheSphere)
{
    Game::Camera::CameraCollisionRegistration handler(m_world, kCameraPushKind);
    CameraSphereProbe warmUp;  // the world's own lists grow on the first object
    warmUp.Attach(Math::Vector4{}, Game::Camera::kCameraSphereExtents, &handler);
    warmUp.Detach();
    const int64_t baseline = m_collisionArena.LiveCount();
    CameraSphereProbe sphere;
    sphere.Attach(Math::Vector4{}, Game::Camera::kCameraSphereExtents, &handler);
    qmgl::CCollisionObject* object = sphere.GetSphere();
    ASSERT_NE(object, nullptr);
    object->AddReference();  // watch it past the detach
    sphere.Detach();
    EXPECT_EQ(sphere.GetSphere(), nullptr);
    EXPECT_EQ(sphere.registration, nullptr);
    EXPECT_EQ(object->partyBits & (uint32_t{1} << handler.groupIndex), 0u);
    EXPECT_EQ(object->userData, nullptr);
    EXPECT_FALSE(m_world->RemoveObjectFromEventGroup(handler.groupIndex, object));
    object->ReleaseReference();
    EXPECT_EQ(m_collisionArena.LiveCount(), baseline) << "the sphere is gone";
}

TEST_F(CameraSphereTest, SphereFieldsAreWrittenUnderItsLock)
{
    Game::Camera::CameraCollisionRegistration handler(m_world, kCameraPushKind);
    CameraSphereProbe sphere;
    sphere.Attach(Math::Vector4{0, 140, -96, 1}, Game::Camera::kCameraSphereExtents, &handler);
    qmgl::CCollisionObject* object = sphere.GetSphere();
    ASSERT_NE(object, nullptr);
    // A collision worker's side: it moves the object and reads its kind and
    // user record, each under the object's lock.
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread worker([&] {
        for (int step = 0; step < 2000 && !stop.load(std::memory_order_relaxed); ++step) {
            object->SetPosition(Math::Vector4{0, 140, -96, 1});
            qmgl::CCollisionSpinLockScope scope(&object->lock);
            if (object->categoryBits == Game::Camera::kCameraSphereKind && object->userData != nullptr)
                seen.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int round = 0; round < 200; ++round)
        CameraSphereProbe::MarkSphere(object, &sphere.push);
    stop.store(true, std::memory_order_relaxed);
    worker.join();
    EXPECT_EQ(object->categoryBits, 0x80u);
    EXPECT_EQ(object->ignoreMask, 0x2FCu);
    sphere.Detach();
}

}  // namespace
