// Game::AreaManagerBase and Game::AreaManager<Kind>: what the wind-area and
// the light-area managers share. The base keeps the collision world the
// area boxes are registered in (a counted reference), the activation
// handler's pair-event group (area boxes on one side, character bodies on
// the other) and the character events that add and remove the bodies. The
// template adds the registered resources, the dummy area of characters in
// no area and the handler's response, which makes a reported area the
// character's pending one.
//
// A Kind names its resource, area and blend types and says which collision
// objects are its boxes, which areas a report may take (Takes), where a
// character keeps its blend (BlendOf), how an area slot takes a counted
// reference (Assign) and what the dummy area holds (FillDummy). The
// managers add the update and whatever else is theirs.
//
// Only the area managers include this header (it instantiates handlers).
//
// Thread rules: update thread only (the response runs in the collision
// world's event dispatch on that thread).
#pragma once
#include <cstdint>
#include <functional>
#include <new>
#include <set>

#include "character/character_events.h"
#include "character/character_manager.h"
#include "system/typed_event_handler.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"

namespace qmgl {
class CCollisionWorld;
class ICollisionEventHandler;
class IMemoryAllocator;
}  // namespace qmgl

namespace Game {

class AreaManagerBase : public stxx::typed_event_handler<Character::CharacterCreatedEvent>,
                        public stxx::typed_event_handler<Character::CharacterReleaseEvent> {
public:
    // A new character's body joins the group (character side); a released
    // one leaves it.
    void Handle(const Character::CharacterCreatedEvent& event) override;
    void Handle(const Character::CharacterReleaseEvent& event) override;

    // The world took the handler's group.
    bool HasGroup() const { return m_handler != nullptr && m_registered; }
    uint32_t Group() const { return m_group; }
    qmgl::ICollisionEventHandler* Handler() const { return m_handler; }

protected:
    AreaManagerBase() = default;
    // Destroys the handler (its group leaves the world), then releases the
    // world.
    ~AreaManagerBase() override;

    // Takes a reference on `world` (may be null).
    void TakeWorld(qmgl::CCollisionWorld* world);
    // A handler H built for the world in the game arena; none without a
    // world or room.
    template <typename H>
    void MakeHandler()
    {
        qmgl::IMemoryAllocator* arena = nullptr;
        void* memory = AllocateHandler(sizeof(H), alignof(H), &arena);
        if (memory == nullptr)
            return;
        H* handler = ::new (memory) H(m_world, 0);
        Adopt(handler, memory, arena, handler->IsRegistered(), handler->groupIndex);
    }
    // An area box into the world and the group (area side), and out again;
    // null boxes and a missing world are passed over.
    void AddBox(qmgl::CCollisionObject* box);
    void RemoveBox(qmgl::CCollisionObject* box);

    qmgl::CCollisionWorld* m_world = nullptr;

private:
    void* AllocateHandler(uint64_t size, uint64_t alignment, qmgl::IMemoryAllocator** arena) const;
    void Adopt(qmgl::ICollisionEventHandler* handler, void* memory, qmgl::IMemoryAllocator* arena, bool registered,
               uint32_t group);

    qmgl::ICollisionEventHandler* m_handler = nullptr;
    void* m_handlerMemory = nullptr;  // the handler's block
    qmgl::IMemoryAllocator* m_handlerAllocator = nullptr;
    bool m_registered = false;
    uint32_t m_group = 0;
};

// Only characters have this key category.
constexpr int16_t kAreaCharacterCategory = 1;

// The activation handler's response: an overlap of one of the kind's boxes
// with a character makes the box's area the character's pending area,
// unless the area the character already has is still pending.
template <typename Kind>
struct ActivateArea {
    template <typename Part>
    static void Respond(Part&, qmgl::CCollisionObject* a, qmgl::CCollisionObject* b, const void*)
    {
        if (a == nullptr || b == nullptr)
            return;
        typename Kind::Area* area = nullptr;
        void* other = nullptr;
        if (Kind::IsBox(a)) {
            area = static_cast<typename Kind::Area*>(a->userData);
            other = b->userData;
        } else if (Kind::IsBox(b)) {
            area = static_cast<typename Kind::Area*>(b->userData);
            other = a->userData;
        } else {
            return;
        }
        if (area == nullptr || !Kind::Takes(area) || other == nullptr)
            return;
        // Every keyed record starts with its key.
        if (static_cast<const Character::CharacterKey*>(other)->category != kAreaCharacterCategory)
            return;
        auto& blend = Kind::BlendOf(static_cast<Character::CharacterObject*>(other));
        if (blend.pending != nullptr && blend.pending == blend.target)
            return;
        Kind::Assign(blend.pending, area);
    }
};

template <typename Kind>
class AreaManager : public AreaManagerBase {
public:
    using Resource = typename Kind::Resource;
    using Area = typename Kind::Area;
    using ResourceSet =
        std::set<Resource*, std::less<Resource*>, System::arena_allocator<Resource*, System::get_game_allocator>>;
    using ActivationHandler = Collision::ScopedEventHandler<ActivateArea<Kind>, Collision::PairEvent>;

    // Takes a reference on `world`, makes the dummy area and the handler.
    void Start(qmgl::CCollisionWorld* world)
    {
        TakeWorld(world);
        m_dummy = Area::Create();
        if (m_dummy != nullptr) {
            m_dummy->AddReference();
            Kind::FillDummy(m_dummy);
        }
        MakeHandler<ActivationHandler>();
    }

    void Remove(Resource* resource)
    {
        const auto it = m_resources.find(resource);
        if (it == m_resources.end())
            return;
        RemoveBoxes(resource);
        m_resources.erase(it);
    }
    void RemoveAll()
    {
        for (Resource* resource : m_resources)
            RemoveBoxes(resource);
        m_resources.clear();
    }
    // Files written by every registered resource.
    int WriteAll() const
    {
        int written = 0;
        for (Resource* resource : m_resources)
            written += resource->WriteXml();
        return written;
    }
    Area* Dummy() const { return m_dummy; }

protected:
    AreaManager() = default;
    ~AreaManager() override
    {
        if (m_dummy != nullptr)
            m_dummy->ReleaseReference();
        m_dummy = nullptr;
        m_resources.clear();
    }

    // False for null and for a resource registered already.
    bool Register(Resource* resource) { return resource != nullptr && m_resources.insert(resource).second; }
    void AddBoxes(Resource* resource)
    {
        for (qmgl::CCollisionObject* box : resource->boxes)
            AddBox(box);
    }
    void RemoveBoxes(Resource* resource)
    {
        for (qmgl::CCollisionObject* box : resource->boxes)
            RemoveBox(box);
    }
    // The first steps of a character's update: the pending area becomes the
    // target (the dummy without one) and pending is cleared.
    template <typename Blend>
    void TakePending(Blend& blend) const
    {
        if (blend.target != blend.pending)
            Kind::Assign(blend.target, blend.pending);
        Kind::Assign(blend.pending, nullptr);
        if (blend.target == nullptr)
            Kind::Assign(blend.target, m_dummy);
    }

    ResourceSet m_resources;
    Area* m_dummy = nullptr;
};

}  // namespace Game
