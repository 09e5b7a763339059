#include "game/environment/light/light_area_manager.h"

#include <cstring>
#include <functional>
#include <new>
#include <set>

#include "app/singleton_ptr.h"
#include "character/character_events.h"
#include "character/character_manager.h"
#include "character/typed_event_handler.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/light/light_area_submit.h"
#include "game/environment/light/light_area_blend.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "system/memory/arenas.h"

namespace Game::LightArea {
namespace {

constexpr uint32_t kAreaSide = 1;       // area boxes in the pair group
constexpr uint32_t kCharacterSide = 0;  // character bodies
constexpr int16_t kCharacterCategory = 1;

bool IsMember(const qmgl::CCollisionObject* object, uint32_t group)
{
    return object != nullptr && ((object->groupBits >> group) & 1u) != 0;
}

struct ActivateLightArea;
using ActivationHandler = Collision::ScopedEventHandler<ActivateLightArea, Collision::PairEvent>;

class LightAreaManager final : public stxx::typed_event_handler<Character::CharacterCreatedEvent>,
                               public stxx::typed_event_handler<Character::CharacterReleaseEvent> {
public:
    using ResourceSet = std::set<LightAreaDataResource*, std::less<LightAreaDataResource*>,
                                 System::arena_allocator<LightAreaDataResource*, System::get_game_allocator>>;

    LightAreaManager() = default;
    ~LightAreaManager() override;

    void Start(qmgl::CCollisionWorld* world);
    void Handle(const Character::CharacterCreatedEvent& event) override;
    void Handle(const Character::CharacterReleaseEvent& event) override;

    void Add(LightAreaDataResource* resource);
    void RemoveBoxes(LightAreaDataResource* resource);
    void Remove(LightAreaDataResource* resource);
    void RemoveAll();
    void ResetEnables();
    LightAreaObject* Find(const char* name, size_t length) const;
    void Update(float dt);

    bool HasGroup() const { return m_handler != nullptr && m_handler->IsRegistered(); }
    uint32_t Group() const { return m_handler->groupIndex; }

    qmgl::CCollisionWorld* m_world = nullptr;
    ActivationHandler* m_handler = nullptr;
    qmgl::IMemoryAllocator* m_handlerAllocator = nullptr;
    ResourceSet m_resources;
    LightAreaObject* m_dummy = nullptr;
};

System::SingletonPtr<LightAreaManager>& Holder() { return System::SingletonPtr<LightAreaManager>::Holder(); }

struct ActivateLightArea {
    static void Respond(Collision::PairEvent<ActivationHandler>&, qmgl::CCollisionObject* a,
                        qmgl::CCollisionObject* b, const void*)
    {
        if (a == nullptr || b == nullptr)
            return;
        LightAreaObject* area = nullptr;
        void* other = nullptr;
        if (a->categoryBits == kLightAreaBoxKind) {
            area = static_cast<LightAreaObject*>(a->userData);
            other = b->userData;
        } else if (b->categoryBits == kLightAreaBoxKind) {
            area = static_cast<LightAreaObject*>(b->userData);
            other = a->userData;
        } else {
            return;
        }
        if (area == nullptr || area->enabled == 0 || other == nullptr)
            return;
        // Every keyed record starts with its key; only characters have category 1.
        if (static_cast<const Character::CharacterKey*>(other)->category != kCharacterCategory)
            return;
        LightAreaBlend& blend = static_cast<Character::CharacterObject*>(other)->lightAreaBlend;
        // The area a character already heads for keeps it while it overlaps.
        if (blend.pending != nullptr && blend.pending == blend.target)
            return;
        AssignArea(blend.pending, area);
    }
};

LightAreaManager::~LightAreaManager()
{
    if (m_dummy != nullptr)
        m_dummy->ReleaseReference();
    m_dummy = nullptr;
    m_resources.clear();
    if (m_handler != nullptr) {
        m_handler->~ActivationHandler();
        m_handlerAllocator->Free(m_handler);
    }
    m_handler = nullptr;
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = nullptr;
}

void LightAreaManager::Start(qmgl::CCollisionWorld* world)
{
    if (world != nullptr)
        world->AddReference();
    m_world = world;
    m_dummy = LightAreaObject::Create();
    if (m_dummy != nullptr) {
        m_dummy->AddReference();
        FillDummyLightArea(m_dummy);
    }
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr && world != nullptr
                       ? arena->AllocateAligned(sizeof(ActivationHandler), alignof(ActivationHandler),
                                                &qmgl::kDefaultTag)
                       : nullptr;
    if (memory != nullptr) {
        m_handler = ::new (memory) ActivationHandler(world, 0);
        m_handlerAllocator = arena;
    }
}

void LightAreaManager::Handle(const Character::CharacterCreatedEvent& event)
{
    if (!HasGroup() || event.character == nullptr)
        return;
    qmgl::CCollisionObject* body = event.character->collisionBody;
    if (body != nullptr && !IsMember(body, Group()))
        m_world->AddPairEventMember(Group(), body, kCharacterSide);
}

void LightAreaManager::Handle(const Character::CharacterReleaseEvent& event)
{
    if (!HasGroup() || event.character == nullptr)
        return;
    qmgl::CCollisionObject* body = event.character->collisionBody;
    if (IsMember(body, Group()))
        m_world->RemoveObjectFromEventGroup(Group(), body);
}

void LightAreaManager::Add(LightAreaDataResource* resource)
{
    if (resource == nullptr || !m_resources.insert(resource).second)
        return;
    for (LightAreaObject* area : resource->areas)
        area->enabled = area->initiallyEnabled;
    if (m_world == nullptr)
        return;
    for (qmgl::CCollisionObject* box : resource->boxes) {
        if (box == nullptr)
            continue;
        m_world->AddObject(box);
        if (HasGroup() && !IsMember(box, Group()))
            m_world->AddPairEventMember(Group(), box, kAreaSide);
    }
}

void LightAreaManager::RemoveBoxes(LightAreaDataResource* resource)
{
    if (m_world == nullptr)
        return;
    for (qmgl::CCollisionObject* box : resource->boxes) {
        if (box == nullptr)
            continue;
        if (HasGroup() && IsMember(box, Group()))
            m_world->RemoveObjectFromEventGroup(Group(), box);
        m_world->RemoveObject(box);
    }
}

void LightAreaManager::Remove(LightAreaDataResource* resource)
{
    const auto it = m_resources.find(resource);
    if (it == m_resources.end())
        return;
    RemoveBoxes(resource);
    m_resources.erase(it);
}

void LightAreaManager::RemoveAll()
{
    for (LightAreaDataResource* resource : m_resources)
        RemoveBoxes(resource);
    m_resources.clear();
}

void LightAreaManager::ResetEnables()
{
    for (LightAreaDataResource* resource : m_resources)
        for (LightAreaObject* area : resource->areas)
            area->enabled = area->initiallyEnabled;
}

LightAreaObject* LightAreaManager::Find(const char* name, size_t length) const
{
    if (name == nullptr)
        return nullptr;
    for (LightAreaDataResource* resource : m_resources) {
        for (LightAreaObject* area : resource->areas) {
            if (area->name.size() == length && std::memcmp(area->name.data(), name, length) == 0) {
                area->AddReference();
                return area;
            }
        }
    }
    return nullptr;
}

void LightAreaManager::Update(float dt)
{
    if (dt == 0.0f)
        return;
    for (LightAreaDataResource* resource : m_resources)
        for (LightAreaObject* area : resource->areas)
            AnimateAreaLights(area, dt);
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        LightAreaBlend& blend = c->lightAreaBlend;
        if (blend.target != blend.pending)
            AssignArea(blend.target, blend.pending);
        AssignArea(blend.pending, nullptr);
        if (blend.target == nullptr)
            AssignArea(blend.target, m_dummy);
        if (blend.from == nullptr || blend.from == m_dummy)
            AssignArea(blend.from, blend.target);
        if (blend.target == nullptr)
            continue;  // no dummy could be made
        if (blend.from == blend.target) {
            blend.ambient = blend.target->ambient;
            continue;
        }
        blend.weight += dt;
        if (blend.weight >= kLightAreaBlendSeconds) {
            AssignArea(blend.from, blend.target);
            blend.weight = 0.0f;
            blend.ambient = blend.target->ambient;
            continue;
        }
        const Math::Vector4& f = blend.from->ambient;
        const Math::Vector4& t = blend.target->ambient;
        const float w = blend.weight;
        blend.ambient = Math::Vector4{(1.0f - w) * f.x + w * t.x, (1.0f - w) * f.y + w * t.y,
                                      (1.0f - w) * f.z + w * t.z, f.w};
    }
}

}  // namespace

void CreateLightAreaManager(qmgl::CCollisionWorld* world)
{
    DestroyLightAreaManager();
    Holder().Get()->Start(world);
}

void DestroyLightAreaManager() { Holder().Handle(System::SingletonInvalidateEvent{}); }

bool HasLightAreaManager() { return Holder().Peek() != nullptr; }

void AddLightAreas(LightAreaDataResource* resource)
{
    if (LightAreaManager* m = Holder().Peek())
        m->Add(resource);
}

void RemoveLightAreas(LightAreaDataResource* resource)
{
    if (LightAreaManager* m = Holder().Peek())
        m->Remove(resource);
}

void RemoveAllLightAreas()
{
    if (LightAreaManager* m = Holder().Peek())
        m->RemoveAll();
}

void ResetLightAreaEnables()
{
    if (LightAreaManager* m = Holder().Peek())
        m->ResetEnables();
}

LightAreaObject* FindLightArea(const char* name, size_t length)
{
    LightAreaManager* m = Holder().Peek();
    return m != nullptr ? m->Find(name, length) : nullptr;
}

void UpdateLightAreas(float dt)
{
    if (LightAreaManager* m = Holder().Peek())
        m->Update(dt);
}

int WriteAllLightAreas()
{
    LightAreaManager* m = Holder().Peek();
    if (m == nullptr)
        return 0;
    int written = 0;
    for (LightAreaDataResource* resource : m->m_resources)
        written += resource->WriteXml() ? 1 : 0;
    return written;
}

LightAreaObject* GetDummyLightArea()
{
    LightAreaManager* m = Holder().Peek();
    return m != nullptr ? m->m_dummy : nullptr;
}

int GetLightAreaEventGroup()
{
    LightAreaManager* m = Holder().Peek();
    return m != nullptr && m->HasGroup() ? static_cast<int>(m->Group()) : -1;
}

qmgl::ICollisionEventHandler* GetLightAreaActivationHandler()
{
    LightAreaManager* m = Holder().Peek();
    return m != nullptr ? m->m_handler : nullptr;
}

}  // namespace Game::LightArea
