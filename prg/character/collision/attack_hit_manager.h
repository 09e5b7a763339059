// Collision::AttackHitManager: a private collision world for attack spheres.
// Attackers (kind 0x1) and targets (kind 0x2) are spheres that follow their
// characters; the attack-hit handler acts for the targets' kind, so its
// party group pushes each target out of the attackers it touches. The world exists only between SetUp and ShutDown (or the
// manager's end); without it every operation does nothing, and RemoveBody,
// which the animation objects call with the attack object they hold when
// their motion changes or they go, returns at once.
//
// Collision::PushOutOfContact is the attack-hit response; AttackHitEvent
// names it for the scoped handler.
//
// Thread rules: update thread only. OnEvent runs inside Step's dispatch.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
class CCollisionWorld;
class IMemoryAllocator;
}  // namespace qmgl

namespace Character {
class CharacterObject;
}

namespace Collision {

template <typename E, template <typename> class M>
class ScopedEventHandler;
template <typename H>
struct PartyEvent;

// Our object of the contact (the one of kind `kindIndex`) moves by (other
// point - own point) on x, y and z, its w kept; the setter queues the move
// for the next step. Ignored as RecordContactPush ignores.
void PushOutOfContact(int32_t kindIndex, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b,
                      const void* contactData);

struct AttackHitEvent {
    template <typename Part>
    static void Respond(Part& part, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b, const void* contact)
    {
        PushOutOfContact(part.kindIndex, a, b, contact);
    }
};

using AttackHitHandler = ScopedEventHandler<AttackHitEvent, PartyEvent>;

class AttackHitManager {
public:
    // The handler acts for kind bit 1 (the targets' kind mask 0x2).
    static constexpr int32_t kAttackKindIndex = 1;
    // Kind masks of the two sphere kinds (and the contact bit each sets).
    static constexpr uint64_t kAttackerKind = 0x1;
    static constexpr uint64_t kTargetKind = 0x2;
    // Every sphere's extents.
    static constexpr float kSphereExtent = 40.0f;

    // One attack sphere.
    struct HitEntry {
        HitEntry* next = nullptr;
        HitEntry* previous = nullptr;
        qmgl::CCollisionObject* object = nullptr;  // counted
        Character::CharacterObject* character = nullptr;  // not owned, may be null
        int32_t value = 0;
        Math::Vector4 vector{0.0f, 0.0f, 0.0f, 0.0f};  // kept for the owner
        qmgl::IMemoryAllocator* allocator = nullptr;   // the entry's own memory
    };

    AttackHitManager();
    ~AttackHitManager();
    AttackHitManager(const AttackHitManager&) = delete;
    AttackHitManager& operator=(const AttackHitManager&) = delete;

    // The process-wide manager (built empty on first use).
    static AttackHitManager* GetInstance();

    // Empties the list, makes the private world (when a collision system
    // exists) and its handler from the game arena.
    void SetUp();
    // A sphere of kind 0x1 (attacker) or 0x2 (target) at the character's
    // position, in the world and the handler's group; null without a world,
    // a character, memory or a sphere.
    qmgl::CCollisionObject* AddAttacker(Character::CharacterObject* character, int32_t value,
                                        const Math::Vector4& vector);
    qmgl::CCollisionObject* AddTarget(Character::CharacterObject* character, int32_t value,
                                      const Math::Vector4& vector);
    // Takes the object out of the group, the world and the list; nothing
    // without a world or for an object not in the list.
    void RemoveBody(qmgl::CCollisionObject* object);
    // Moves every sphere to its character, then steps the world and
    // dispatches its events.
    void Step();
    // Ends the handler and the world, empties the list.
    void ShutDown();

    qmgl::CCollisionWorld* GetWorld() const { return m_hitWorld; }
    AttackHitHandler* GetHandler() const { return m_hitHandler; }
    // The first entry (insertion order), null when empty.
    const HitEntry* GetFirstHit() const { return m_hits.next != &m_hits ? m_hits.next : nullptr; }
    int32_t GetHitCount() const { return m_hitCount; }

private:
    qmgl::CCollisionObject* Add(Character::CharacterObject* character, int32_t value, const Math::Vector4& vector,
                                uint64_t kind);
    void ClearHits();
    void DestroyHandler();
    void FreeEntry(HitEntry* entry);

    qmgl::CCollisionWorld* m_hitWorld = nullptr;
    // The list's sentinel: an empty list points at itself.
    HitEntry m_hits;
    int32_t m_hitCount = 0;
    AttackHitHandler* m_hitHandler = nullptr;
    qmgl::IMemoryAllocator* m_handlerAllocator = nullptr;
};

}  // namespace Collision
