// Game::Camera::Decorator::SimpleCollisionCheck: keeps a camera's eye out
// of walls and off the floor with a small collision sphere. The owning
// camera attaches the sphere in its Enter, probes from its ApplyView (the
// sphere goes where the eye wants to be, pulled in front of what a ray from
// the probe origin hits and lifted off the floor), lets the collision step
// push the sphere out of geometry, corrects its output view from
// PostCollision and detaches in Leave.
//
// The sphere's user pointer designates `push`: the collision step's
// contact response writes the displacement there (its two halves add up to
// the push out of geometry; both stay zero when nothing touched it).
//
// Thread rules: update thread only. The sphere's kind, contact mask and
// user pointer are written under its own lock, because a collision worker
// may be stepping the world that holds it.
#pragma once
#include <cstdint>

#include "qmgl/collision/world/contact_push.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
}
namespace Collision {
struct PushNormal;
template <typename H>
struct PartyEvent;
template <typename E, template <typename> class M>
class ScopedEventHandler;
}  // namespace Collision

namespace Game::Camera {

struct CameraOrbit;

// The stage's registration of party events the sphere joins.
using CameraCollisionRegistration = Collision::ScopedEventHandler<Collision::PushNormal, Collision::PartyEvent>;

// The kind word and contact bits of a camera sphere.
constexpr uint64_t kCameraSphereKind = 0x80;
constexpr uint64_t kCameraSphereContactBits[7] = {0x8, 0x4, 0x10, 0x20, 0x40, 0x80, 0x200};
// The sphere's extents: radius 5.
constexpr Math::Vector4 kCameraSphereExtents{5.0f, 5.0f, 5.0f, 5.0f};

// The registration the cameras hand to Attach: the stage's, or null.
CameraCollisionRegistration* GetStageCollisionRegistration();

namespace Decorator {

class SimpleCollisionCheck {
public:
    SimpleCollisionCheck() = default;
    ~SimpleCollisionCheck() = default;
    SimpleCollisionCheck(const SimpleCollisionCheck&) = delete;
    SimpleCollisionCheck& operator=(const SimpleCollisionCheck&) = delete;

    // Nothing without the manager's collision world or a collision system.
    void Attach(const Math::Vector4& position, const Math::Vector4& extents, CameraCollisionRegistration* registration);
    // Attach with the stage's registration, the way the cameras start.
    void AttachToStage(const Math::Vector4& position);
    // `origin` null: 140 along the player's up axis from its position.
    void Probe(const Math::Vector4& desiredEye, const Math::Vector4* origin);
    // Moves the whole view by the sphere's push-out; false without a sphere.
    bool Correct(CameraOrbit* orbit);
    void Detach();

    const Math::Vector4& GetCorrectedEye() const { return correctedEye; }
    const Math::Vector4& GetProbePosition() const { return probePosition; }
    qmgl::CCollisionObject* GetSphere() const { return sphere; }
    const Collision::ContactPushRecord& GetPush() const { return push; }
    // Sets the camera kind, the contact bits and the user pointer, each
    // under the object's lock (the world may be stepping on a worker).
    static void MarkSphere(qmgl::CCollisionObject* object, void* user);

protected:
    CameraCollisionRegistration* registration = nullptr;
    qmgl::CCollisionObject* sphere = nullptr;
    Math::Vector4 probePosition;
    Math::Vector4 correctedEye;
    // pushMin and pushMax are the first and second displacement.
    Collision::ContactPushRecord push{Math::Vector4{}, Math::Vector4{}};

    // Moves the sphere and zeroes the push record (the photo camera's own
    // probes end the same way).
    void PlaceSphere(const Math::Vector4& position);
};

}  // namespace Decorator
}  // namespace Game::Camera
