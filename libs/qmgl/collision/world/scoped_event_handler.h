// Collision::ScopedEventHandler<E, M>: how game code listens to a collision
// world. The handler installs its own event-handler group when it is built
// and removes it when it is destroyed, so a group never outlives the object
// its record points to. M picks the group kind (PartyEvent: any two members
// meet; PairEvent: members of opposite sides meet) and is also the part the
// response sees: the kind index it acts for, its group and its world. E is
// the response, a type with
//     static void Respond(M<...>& part, CCollisionObject* a, CCollisionObject* b, const void* contact);
// called at every step of a contact: the group installs with threshold 0
// and flags 7 (every count, never a separation, never claiming the
// contact, so contact listeners still see it).
//
// Only files that instantiate a handler include this header.
#pragma once
#include <cstdint>

#include "qmgl/collision/world/collision_event_table.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/debug_check.h"
#include "qmgl/core/math/math_types.h"

namespace Collision {

// The flags every game group installs with: fire at every count of a
// contact, never report a separation, never claim the contact.
constexpr uint64_t kGameEventFlags =
    qmgl::kEventFlagRepeat | qmgl::kEventFlagAbove | qmgl::kEventFlagPassThrough;

// The number of the lowest set bit of the object's kind (category) mask; -1
// when the mask is 0 or there is no object.
int32_t ObjectKindIndex(const qmgl::CCollisionObject* object);

// The side of a contact that belongs to the handler acting for kind
// `kindIndex`: exactly one of the two objects must be of that kind.
struct S_OWN_CONTACT {
    qmgl::CCollisionObject* own = nullptr;
    qmgl::CCollisionObject* other = nullptr;
    Math::Vector4 ownPoint;
    Math::Vector4 otherPoint;
};

// False (out untouched) when both or neither object is of the kind, an
// object is null, or there is no contact data (a separation report). The
// contact data starts with the point on A and the point on B.
bool ChooseOwnObject(int32_t kindIndex, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b,
                     const void* contactData, S_OWN_CONTACT* out);

// The part of a handler a party group knows it by.
template <typename H>
struct PartyEvent {
    static constexpr uint32_t kMode = qmgl::kEventModeParty;
    int32_t kindIndex = 0;
    uint32_t groupIndex = 0;
    qmgl::CCollisionWorld* eventWorld = nullptr;  // not counted: the owner keeps the world alive
};

// The same for a pair group.
template <typename H>
struct PairEvent {
    static constexpr uint32_t kMode = qmgl::kEventModePair;
    int32_t kindIndex = 0;
    uint32_t groupIndex = 0;
    qmgl::CCollisionWorld* eventWorld = nullptr;
};

template <typename E, template <typename> class M>
class ScopedEventHandler final : public qmgl::ICollisionEventHandler, public M<ScopedEventHandler<E, M>> {
public:
    using Part = M<ScopedEventHandler<E, M>>;

    // Installs the group in `world` (when given). IsRegistered tells whether
    // the world had a free group and took it.
    ScopedEventHandler(qmgl::CCollisionWorld* world, int32_t kindIndex)
    {
        this->kindIndex = kindIndex;
        this->eventWorld = world;
        if (world == nullptr)
            return;
        qmgl::S_COLLISION_EVENT_DESC desc;
        desc.mapIndex = 0;
        desc.mode = Part::kMode;
        desc.threshold = 0;
        desc.flags = kGameEventFlags;
        desc.userValue = reinterpret_cast<uint64_t>(static_cast<qmgl::ICollisionEventHandler*>(this));
        const int64_t group = world->AddEventHandler(desc, this);
        if (group >= 0) {
            this->groupIndex = static_cast<uint32_t>(group);
            m_registered = true;
        }
    }
    // Removes the group; its members lose their membership. A handler whose
    // registration failed removes nothing (the group index it holds may
    // belong to another handler). Destroyed from inside its world's dispatch
    // (by its own event), the group is silenced at once and removed when the
    // dispatch ends.
    ~ScopedEventHandler() override
    {
        if (m_registered && this->eventWorld != nullptr && !this->eventWorld->RemoveEventHandler(this->groupIndex))
            QM_DEBUG_FAIL("scoped event handler destroyed while its group could not be removed");
    }
    ScopedEventHandler(const ScopedEventHandler&) = delete;
    ScopedEventHandler& operator=(const ScopedEventHandler&) = delete;

    bool IsRegistered() const { return m_registered; }
    Part& GetPart() { return *this; }

    void OnEvent(qmgl::S_COLLISION_EVENT_GROUP*, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b, uint64_t,
                 void* contactData) override
    {
        E::Respond(GetPart(), a, b, contactData);
    }

private:
    bool m_registered = false;
};

}  // namespace Collision
