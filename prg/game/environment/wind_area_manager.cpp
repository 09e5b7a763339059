#include "game/environment/wind_area_manager.h"

#include <cstring>
#include <functional>
#include <new>
#include <set>

#include "app/singleton_ptr.h"
#include "character/character_events.h"
#include "character/character_manager.h"
#include "character/typed_event_handler.h"
#include "game/environment/wind_area_data.h"
#include "game/environment/wind_area_blend.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "qmgl/effect/wind/tree_sway.h"
#include "qmgl/effect/wind/wind.h"
#include "system/memory/arenas.h"

namespace Game::WindArea {
namespace {

constexpr uint32_t kWindAreaSide = 1;       // wind boxes in the pair group
constexpr uint32_t kWindCharacterSide = 0;  // character bodies
constexpr int16_t kWindCharacterCategory = 1;

bool IsWindGroupMember(const qmgl::CCollisionObject* object, uint32_t group)
{
    return object != nullptr && ((object->groupBits >> group) & 1u) != 0;
}

void AssignWindArea(WindAreaObject*& slot, WindAreaObject* area)
{
    if (slot == area)
        return;
    if (area != nullptr)
        area->AddReference();
    WindAreaObject* old = slot;
    slot = area;
    if (old != nullptr)
        old->ReleaseReference();
}

bool IsWindBox(const qmgl::CCollisionObject* object)
{
    return object->categoryBits == kWindAreaBoxKind && object->ignoreMask == kWindAreaBoxMask;
}

struct ActivateWindArea;
using WindActivationHandler = Collision::ScopedEventHandler<ActivateWindArea, Collision::PairEvent>;

class WindAreaManager final : public stxx::typed_event_handler<Character::CharacterCreatedEvent>,
                              public stxx::typed_event_handler<Character::CharacterReleaseEvent> {
public:
    using ResourceSet = std::set<WindAreaDataResource*, std::less<WindAreaDataResource*>,
                                 System::arena_allocator<WindAreaDataResource*, System::get_game_allocator>>;

    WindAreaManager() = default;
    ~WindAreaManager() override;

    void Start(qmgl::CCollisionWorld* world);
    void Handle(const Character::CharacterCreatedEvent& event) override;
    void Handle(const Character::CharacterReleaseEvent& event) override;

    void Add(WindAreaDataResource* resource);
    void RemoveBoxes(WindAreaDataResource* resource);
    void Remove(WindAreaDataResource* resource);
    void RemoveAll();
    void Update(float dt);

    bool HasGroup() const { return m_handler != nullptr && m_handler->IsRegistered(); }
    uint32_t Group() const { return m_handler->groupIndex; }

    qmgl::CCollisionWorld* m_world = nullptr;
    WindActivationHandler* m_handler = nullptr;
    qmgl::IMemoryAllocator* m_handlerAllocator = nullptr;
    ResourceSet m_resources;
    WindAreaObject* m_dummy = nullptr;
};

System::SingletonPtr<WindAreaManager>& WindHolder() { return System::SingletonPtr<WindAreaManager>::Holder(); }

struct ActivateWindArea {
    static void Respond(Collision::PairEvent<WindActivationHandler>&, qmgl::CCollisionObject* a,
                        qmgl::CCollisionObject* b, const void*)
    {
        if (a == nullptr || b == nullptr)
            return;
        WindAreaObject* area = nullptr;
        void* other = nullptr;
        if (IsWindBox(a)) {
            area = static_cast<WindAreaObject*>(a->userData);
            other = b->userData;
        } else if (IsWindBox(b)) {
            area = static_cast<WindAreaObject*>(b->userData);
            other = a->userData;
        } else {
            return;
        }
        if (area == nullptr || other == nullptr)
            return;
        // Every keyed record starts with its key; only characters have category 1.
        if (static_cast<const Character::CharacterKey*>(other)->category != kWindCharacterCategory)
            return;
        WindAreaBlend& blend = static_cast<Character::CharacterObject*>(other)->windAreaBlend;
        // The area a character already has keeps it while it overlaps.
        if (blend.pending != nullptr && blend.pending == blend.target)
            return;
        AssignWindArea(blend.pending, area);
    }
};

WindAreaManager::~WindAreaManager()
{
    if (m_dummy != nullptr)
        m_dummy->ReleaseReference();
    m_dummy = nullptr;
    m_resources.clear();
    if (m_handler != nullptr) {
        m_handler->~WindActivationHandler();
        m_handlerAllocator->Free(m_handler);
    }
    m_handler = nullptr;
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = nullptr;
}

void WindAreaManager::Start(qmgl::CCollisionWorld* world)
{
    if (world != nullptr)
        world->AddReference();
    m_world = world;
    m_dummy = WindAreaObject::Create();
    if (m_dummy != nullptr) {
        m_dummy->AddReference();
        m_dummy->name = "DUMMY AREA";
        m_dummy->translation = Math::Vector4{};
    }
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr && world != nullptr
                       ? arena->AllocateAligned(sizeof(WindActivationHandler), alignof(WindActivationHandler),
                                                &qmgl::kDefaultTag)
                       : nullptr;
    if (memory != nullptr) {
        m_handler = ::new (memory) WindActivationHandler(world, 0);
        m_handlerAllocator = arena;
    }
}

void WindAreaManager::Handle(const Character::CharacterCreatedEvent& event)
{
    if (!HasGroup() || event.character == nullptr)
        return;
    qmgl::CCollisionObject* body = event.character->collisionBody;
    if (body != nullptr && !IsWindGroupMember(body, Group()))
        m_world->AddPairEventMember(Group(), body, kWindCharacterSide);
}

void WindAreaManager::Handle(const Character::CharacterReleaseEvent& event)
{
    if (!HasGroup() || event.character == nullptr)
        return;
    qmgl::CCollisionObject* body = event.character->collisionBody;
    if (IsWindGroupMember(body, Group()))
        m_world->RemoveObjectFromEventGroup(Group(), body);
}

void WindAreaManager::Add(WindAreaDataResource* resource)
{
    if (resource == nullptr || !m_resources.insert(resource).second || m_world == nullptr)
        return;
    for (qmgl::CCollisionObject* box : resource->boxes) {
        if (box == nullptr)
            continue;
        m_world->AddObject(box);
        if (HasGroup() && !IsWindGroupMember(box, Group()))
            m_world->AddPairEventMember(Group(), box, kWindAreaSide);
    }
}

void WindAreaManager::RemoveBoxes(WindAreaDataResource* resource)
{
    if (m_world == nullptr)
        return;
    for (qmgl::CCollisionObject* box : resource->boxes) {
        if (box == nullptr)
            continue;
        if (HasGroup() && IsWindGroupMember(box, Group()))
            m_world->RemoveObjectFromEventGroup(Group(), box);
        m_world->RemoveObject(box);
    }
}

void WindAreaManager::Remove(WindAreaDataResource* resource)
{
    const auto it = m_resources.find(resource);
    if (it == m_resources.end())
        return;
    RemoveBoxes(resource);
    m_resources.erase(it);
}

void WindAreaManager::RemoveAll()
{
    for (WindAreaDataResource* resource : m_resources)
        RemoveBoxes(resource);
    m_resources.clear();
}

void WindAreaManager::Update(float dt)
{
    if (dt == 0.0f)
        return;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        WindAreaBlend& blend = c->windAreaBlend;
        if (blend.target != blend.pending)
            AssignWindArea(blend.target, blend.pending);
        AssignWindArea(blend.pending, nullptr);
        if (blend.target == nullptr)
            AssignWindArea(blend.target, m_dummy);
        if (blend.from == nullptr)
            AssignWindArea(blend.from, blend.target);
        if (blend.from == blend.target)
            continue;
        blend.weight += dt;
        if (blend.weight >= kWindAreaFollowSeconds) {
            AssignWindArea(blend.from, blend.target);
            blend.weight = 0.0f;
        }
    }
}

}  // namespace

void WindAreaBlend::Init()
{
    from = nullptr;
    target = nullptr;
    pending = nullptr;
    weight = 0.0f;
}

void WindAreaBlend::Release()
{
    AssignWindArea(pending, nullptr);
    AssignWindArea(target, nullptr);
    AssignWindArea(from, nullptr);
}

void CreateWindAreaManager(qmgl::CCollisionWorld* world)
{
    DestroyWindAreaManager();
    WindHolder().Get()->Start(world);
}

void DestroyWindAreaManager() { WindHolder().Handle(System::SingletonInvalidateEvent{}); }

bool HasWindAreaManager() { return WindHolder().Peek() != nullptr; }

void AddWindAreas(WindAreaDataResource* resource)
{
    if (WindAreaManager* m = WindHolder().Peek())
        m->Add(resource);
}

void RemoveWindAreas(WindAreaDataResource* resource)
{
    if (WindAreaManager* m = WindHolder().Peek())
        m->Remove(resource);
}

void RemoveAllWindAreas()
{
    if (WindAreaManager* m = WindHolder().Peek())
        m->RemoveAll();
}

void UpdateWindAreas(float dt)
{
    if (WindAreaManager* m = WindHolder().Peek())
        m->Update(dt);
}

int WriteAllWindAreas()
{
    WindAreaManager* m = WindHolder().Peek();
    if (m == nullptr)
        return 0;
    int written = 0;
    for (WindAreaDataResource* resource : m->m_resources)
        written += resource->WriteXml();
    return written;
}

void SubmitWindArea(Graphics::RenderFrame*) {}

void ApplyWindToModel(const WindAreaBlend& blend, qmgl::CWind* wind, qmgl::S_TREE_SWAY_PARAMS* sway)
{
    const WindAreaObject* area = blend.target;
    if (blend.from == nullptr || area == nullptr)
        return;
    if (wind != nullptr) {
        const float direction[3] = {area->gustDirection.x, area->gustDirection.y, area->gustDirection.z};
        wind->SetDirection(direction, 0.0f);
        const qmgl::S_WIND_PARAMS params{area->gust[0], area->gust[1], area->gust[2], area->gust[3],
                                         area->gust[4], area->gust[5], area->gust[6], area->gust[7]};
        wind->SetParams(params);
    }
    if (sway != nullptr) {
        static_assert(sizeof(qmgl::S_TREE_SWAY_PARAMS) == sizeof(area->sway), "the sway block is eleven floats");
        std::memcpy(static_cast<void*>(sway), area->sway, sizeof(area->sway));
    }
}

WindAreaObject* GetDummyWindArea()
{
    WindAreaManager* m = WindHolder().Peek();
    return m != nullptr ? m->m_dummy : nullptr;
}

int GetWindAreaEventGroup()
{
    WindAreaManager* m = WindHolder().Peek();
    return m != nullptr && m->HasGroup() ? static_cast<int>(m->Group()) : -1;
}

qmgl::ICollisionEventHandler* GetWindAreaActivationHandler()
{
    WindAreaManager* m = WindHolder().Peek();
    return m != nullptr ? m->m_handler : nullptr;
}

}  // namespace Game::WindArea
