// qmgl::CCollisionController: a kinematic capsule that game code moves
// through a collision world. It owns one capsule collision object, which
// Attach adds to a world and Detach removes; the setters below change that
// object. Move is collide-and-slide: the contact planes the capsule touches
// or will hit are kept from one move to the next, the wanted displacement
// slides along them, penetration is pushed out, and the displacement is
// shortened to the first new contact (collision_controller_move.cpp).
//
// Thread rules: one thread at a time; the filter bits change under the
// capsule object's lock. The per-obstacle steps of a move take the
// controller's own lock, so the world's loops may call them from several
// threads; Move must not overlap another Move of the same controller or a
// step of its world.
#pragma once
#include <cstdint>

#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CCollisionObject;
class CCollisionSystem;
class CCollisionWorld;
class IMemoryAllocator;
struct CCollisionCapsule;

// One contact plane kept from one move to the next.
struct S_CONTROLLER_PLANE {
    Math::Vector4 normal;  // w 0
    float depth;           // signed separation; the free distance for a motion plane
    float key;             // the displacement along the normal
    uint8_t refreshed;
};

class alignas(128) CCollisionController final : public CResource {
public:
    // Motion-test advances per move.
    static constexpr uint64_t kMaxAdvances = 5;
    static constexpr float kTolerance = 0.0011920929f;
    // A ratio when the radius grows, a distance when pushing out.
    static constexpr float kSkin = 0.005f;
    static constexpr float kMaxSlideAngle = 90.0f;
    static constexpr float kGroundAngle = 90.0f;

    // A controller (count 1) around a new capsule object of `system`, or
    // null when the system is null or memory or pool slots run out.
    static CCollisionController* Create(CCollisionSystem* system, const CCollisionCapsule& capsule);
    void Destroy() override;

    // Adds the capsule to `world` and remembers it; the world's answer.
    bool Attach(CCollisionWorld* world);
    // Removes the capsule when `world` is the controller's.
    void Detach(CCollisionWorld* world);

    void SetCategoryBit(uint32_t bit);
    void SetCategoryBits(uint64_t bits);
    void AddIgnoreBit(uint32_t bit);
    void SetIgnoreMask(uint64_t bits);
    // The lowest set category bit, -1 when none.
    int32_t GetCategoryIndex() const;
    uint64_t GetCategoryBits() const;
    uint64_t GetIgnoreMask() const;
    void GetExtents(Math::Vector4* out) const;
    void SetExtents(const Math::Vector4& extents);
    void SetPosition(const Math::Vector4& position);
    void Translate(const Math::Vector4& delta);

    // One collide-and-slide move by the displacement; without a world the
    // capsule simply moves. `flags` is handed to the world's loops.
    void Move(uint32_t flags);
    // The per-obstacle steps of the world's loops. The obstacle is skipped
    // when it is the capsule itself or the filter bits exclude the pair.
    // ComputeTimeOfImpact: the fraction of the displacement free of the
    // obstacle (1 when it is not hit), noting a new motion plane.
    void ComputeTimeOfImpact(float* fraction, CCollisionObject* obstacle, uint32_t flags);
    // Matches the capsule's contacts with the obstacle against the planes.
    void CollectContacts(CCollisionObject* obstacle, uint32_t flags);

    // The displacement clipped by the planes (their keys written): v
    // unchanged when no plane faces against it, its slide along the most
    // opposed plane, the crease of two blocking planes, or 0. *grounded is
    // set when some plane faces up by more than the ground angle allows.
    static Math::Vector4 ClipVelocity(S_CONTROLLER_PLANE* planes, uint64_t count, const Math::Vector4& v,
                                      const Math::Vector4& up, float groundAngle, uint8_t* grounded);

    // Plane helpers for callers that resolve a displacement against several
    // planes at once (Move itself uses ClipVelocity). Each answers whether
    // its result still has a non-negative dot product with `displacement`.
    // NormalComponent: n (v . n). DirectionOnPlane: v - n (v . n), false
    // also when that is shorter than 0.000011920929.
    static bool NormalComponent(Math::Vector4* out, const Math::Vector4& v, const Math::Vector4& normal,
                                const Math::Vector4& displacement);
    static bool DirectionOnPlane(Math::Vector4* out, const Math::Vector4& v, const Math::Vector4& normal,
                                 const Math::Vector4& displacement);
    // True when no plane of [first, count) is crossed by v by more than the
    // tolerance (v . normal >= -0.0011920929 for each).
    static bool ClipAgainstPlanes(const Math::Vector4& v, const S_CONTROLLER_PLANE* planes, uint64_t first,
                                  uint64_t count);
    // Keys every plane by v . normal and moves the two smallest to the
    // front (smallest first). Then v on the first plane, accepted when it
    // crosses no plane from the third on; else the crease of the first two
    // planes, k (k . v), under the same check. False (out 0) when neither
    // holds. With no plane facing against v by more than the tolerance
    // *out is v and the answer true.
    static bool SolveTwoPlanes(Math::Vector4* out, S_CONTROLLER_PLANE* planes, uint64_t count,
                               const Math::Vector4& v);

    uint64_t GetPlaneCount() const { return m_planes.count; }
    const S_CONTROLLER_PLANE& GetPlane(uint64_t i) const { return m_planes.storage[i]; }
    const Math::Vector4& GetPosition() const { return m_position; }
    void SetDisplacement(const Math::Vector4& displacement) { m_displacement = displacement; }
    const Math::Vector4& GetDisplacement() const { return m_displacement; }
    bool IsGrounded() const { return m_grounded != 0; }
    CCollisionObject* GetObject() const { return m_object; }
    CCollisionWorld* GetWorld() const { return m_world; }

private:
    // A contact or motion plane found in this update, kept until it is
    // appended.
    struct S_NEW_PLANE {
        Math::Vector4 normal{0.0f, 0.0f, 0.0f, 0.0f};
        float distance = 0.0f;  // the depth, or the free distance
        uint8_t isNew = 0;
    };

    CCollisionController(IMemoryAllocator* allocator, CCollisionObject* object);
    void UpdateContacts(uint32_t flags);
    void Slide(uint32_t flags);
    // Appends a plane; false (nothing appended) when the list cannot grow.
    bool AppendPlane(const Math::Vector4& normal, float depth);
    void AppendNewPlane(const S_NEW_PLANE& plane);
    bool Skips(const CCollisionObject* obstacle) const;
    void MatchContact(const Math::Vector4& normal, float depth);
    float MotionTest(uint32_t flags);
    void MoveObjectTo(const Math::Vector4& position);
    ~CCollisionController() override;

    Math::Vector4 m_displacement{0.0f, 0.0f, 0.0f, 0.0f};
    IMemoryAllocator* m_allocator;
    Math::Vector4 m_position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 m_up{0.0f, 1.0f, 0.0f, 0.0f};
    uint8_t m_grounded = 0;
    uint64_t m_maxAdvances = kMaxAdvances;
    CCollisionObject* m_object;
    CCollisionWorld* m_world = nullptr;
    float m_tolerance = kTolerance;
    float m_skin = kSkin;
    float m_maxSlideAngle = kMaxSlideAngle;
    float m_groundAngle = kGroundAngle;
    CCollisionSpinLock m_lock;
    struct {
        uint64_t count = 0;
        uint64_t capacity = 0;
        S_CONTROLLER_PLANE* storage = nullptr;
    } m_planes;
    S_NEW_PLANE m_deepest;
    S_NEW_PLANE m_nearestMotion;
};

}  // namespace qmgl
