#include "game/camera/camera_collision_check.h"

#include <cmath>

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_orbit.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_queries.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "system/game_stage_manager.h"

namespace Game::Camera {
namespace {

// Rays skip every object whose kind shares a bit with these masks.
constexpr uint64_t kProbeWallIgnore = 0xFFFFFFFFFFFFF2ECull;   // -3348
constexpr uint64_t kProbeFloorIgnore = 0xFFFFFFFFFFFFF7EFull;  // -2065
// The floor ray starts this far above the probe, looks this far down, and
// a hit lifts the sphere to this height above it.
constexpr float kProbeFloorRise = 10.0f;
constexpr float kProbeFloorLength = 15.0f;
constexpr float kProbeFloorClearance = 5.0f;
// The default probe origin: this far along the player's up axis.
constexpr float kProbePlayerHeight = 140.0f;
constexpr float kProbeShortDirection = 1.1920929e-05f;

bool CamCastIgnoring(qmgl::CCollisionWorld* world, const Math::Vector4& origin, const Math::Vector4& direction,
                  float length, uint64_t ignore, Math::Vector4* hit)
{
    qmgl::S_COLLISION_RAY_QUERY query;
    query.origin = origin;
    query.direction = direction;
    query.maxDistance = length;
    query.mask = ignore;
    query.maskMode = 0;  // admit only objects that share no bit
    if (world->CastRay(&query) == nullptr)
        return false;
    *hit = query.hitPoint;
    return true;
}

}  // namespace

CameraCollisionRegistration* GetStageCollisionRegistration()
{
    GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance();
    return stages != nullptr ? stages->GetPushNormalHandler() : nullptr;
}

namespace Decorator {

void SimpleCollisionCheck::Attach(const Math::Vector4& position, const Math::Vector4& extents,
                                  CameraCollisionRegistration* stageRegistration)
{
    qmgl::CCollisionWorld* world = CameraManager::GetCollisionWorld();
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    if (world == nullptr || system == nullptr || sphere != nullptr)
        return;
    qmgl::CCollisionObject* object = system->CreateSphere(Math::Vector4{}, extents.x);
    if (object == nullptr)
        return;
    MarkSphere(object, nullptr);
    world->AddObject(object);
    object->SetPosition(position);
    object->SetExtents(Math::Vector4{extents.x, extents.y, extents.z, 0.0f});
    MarkSphere(object, &push);
    sphere = object;
    if (stageRegistration == nullptr)
        return;
    registration = stageRegistration;
    const uint32_t groupBit = uint32_t{1} << (registration->groupIndex & 31u);
    if ((object->partyBits & groupBit) == 0 && registration->eventWorld != nullptr)
        registration->eventWorld->AddPartyEventMember(registration->groupIndex, object);
}

void SimpleCollisionCheck::MarkSphere(qmgl::CCollisionObject* object, void* user)
{
    {
        qmgl::CCollisionSpinLockScope scope(&object->lock);
        object->categoryBits = kCameraSphereKind;
    }
    for (uint64_t bit : kCameraSphereContactBits) {
        qmgl::CCollisionSpinLockScope scope(&object->lock);
        object->ignoreMask |= bit;
    }
    if (user == nullptr)
        return;
    qmgl::CCollisionSpinLockScope scope(&object->lock);
    object->userData = user;
}

void SimpleCollisionCheck::AttachToStage(const Math::Vector4& position)
{
    // The stage is asked only when there is a world to join.
    if (CameraManager::GetCollisionWorld() == nullptr)
        return;
    Attach(position, kCameraSphereExtents, GetStageCollisionRegistration());
}

void SimpleCollisionCheck::PlaceSphere(const Math::Vector4& position)
{
    sphere->SetPosition(position);
    push.pushMin = Math::Vector4{};
    push.pushMax = Math::Vector4{};
}

void SimpleCollisionCheck::Probe(const Math::Vector4& desiredEye, const Math::Vector4* origin)
{
    if (sphere == nullptr)
        return;
    probePosition = desiredEye;
    Math::Vector4 from;
    bool haveOrigin = origin != nullptr;
    if (haveOrigin) {
        from = *origin;
    } else if (const Character::CharacterObject* player = Character::GetPlayerCharacter()) {
        const Math::Matrix44& m = player->GetWorldMatrix();
        from = Math::Vector4{m.r[1].x * kProbePlayerHeight + m.r[3].x, m.r[1].y * kProbePlayerHeight + m.r[3].y,
                             m.r[1].z * kProbePlayerHeight + m.r[3].z, m.r[3].w};
        haveOrigin = true;
    }
    qmgl::CCollisionWorld* world = CameraManager::GetCollisionWorld();
    if (haveOrigin && world != nullptr) {
        Math::Vector4 d{desiredEye.x - from.x, desiredEye.y - from.y, desiredEye.z - from.z, 0.0f};
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        const float length = std::sqrt(squared);
        Math::Vector4 dir = d;
        if (squared >= kProbeShortDirection)
            dir = Math::Vector4{d.x / length, d.y / length, d.z / length, 0.0f};
        Math::Vector4 hit;
        if (CamCastIgnoring(world, from, dir, length, kProbeWallIgnore, &hit))
            probePosition = Math::Vector4{hit.x - dir.x, hit.y - dir.y, hit.z - dir.z, desiredEye.w};
        const Math::Vector4 floorFrom{probePosition.x, probePosition.y + kProbeFloorRise, probePosition.z,
                                      probePosition.w};
        if (CamCastIgnoring(world, floorFrom, Math::Vector4{0.0f, -1.0f, 0.0f, 0.0f}, kProbeFloorLength, kProbeFloorIgnore,
                         &hit))
            probePosition = Math::Vector4{hit.x, hit.y + kProbeFloorClearance, hit.z, probePosition.w};
    }
    PlaceSphere(probePosition);
}

bool SimpleCollisionCheck::Correct(CameraOrbit* orbit)
{
    if (sphere == nullptr)
        return false;
    const Math::Vector4 e{probePosition.x + push.pushMin.x + push.pushMax.x,
                          probePosition.y + push.pushMin.y + push.pushMax.y,
                          probePosition.z + push.pushMin.z + push.pushMax.z, 1.0f};
    const Math::Vector4 delta{e.x - orbit->eye.x, e.y - orbit->eye.y, e.z - orbit->eye.z, 0.0f};
    orbit->eye = e;
    orbit->target = Math::Vector4{orbit->target.x + delta.x, orbit->target.y + delta.y, orbit->target.z + delta.z, 1.0f};
    orbit->Solve(kSolveAngles);
    correctedEye = orbit->eye;
    return true;
}

void SimpleCollisionCheck::Detach()
{
    if (sphere == nullptr)
        return;
    if (registration != nullptr && registration->eventWorld != nullptr &&
        (sphere->partyBits & (uint32_t{1} << (registration->groupIndex & 31u))) != 0)
        registration->eventWorld->RemoveObjectFromEventGroup(registration->groupIndex, sphere);
    if (qmgl::CCollisionWorld* world = CameraManager::GetCollisionWorld()) {
        world->RemoveObject(sphere);
        world->ProcessQueue(false, nullptr, nullptr, 0, false);
    }
    {
        // No later contact may write through the pointer.
        qmgl::CCollisionSpinLockScope scope(&sphere->lock);
        sphere->userData = nullptr;
    }
    registration = nullptr;
    qmgl::CCollisionObject* held = sphere;
    sphere = nullptr;
    held->ReleaseReference();
}

}  // namespace Decorator
}  // namespace Game::Camera
