// qmgl::CCollisionController: a kinematic capsule that game code moves
// through a collision world. It owns one capsule collision object, which
// Attach adds to a world and Detach removes; the setters below change that
// object. The collide-and-slide move is not part of this build yet: the
// controller keeps its displacement, contact planes and tolerances so that
// the move can be added without changing its layout.
//
// Thread rules: one thread at a time; the filter bits change under the
// capsule object's lock. The per-obstacle steps of a move take the
// controller's own lock.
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

    const Math::Vector4& GetPosition() const { return m_position; }
    void SetDisplacement(const Math::Vector4& displacement) { m_displacement = displacement; }
    const Math::Vector4& GetDisplacement() const { return m_displacement; }
    bool IsGrounded() const { return m_grounded != 0; }
    CCollisionObject* GetObject() const { return m_object; }
    CCollisionWorld* GetWorld() const { return m_world; }

private:
    CCollisionController(IMemoryAllocator* allocator, CCollisionObject* object);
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
};

}  // namespace qmgl
