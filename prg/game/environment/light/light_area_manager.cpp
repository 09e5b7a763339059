#include "game/environment/light/light_area_manager.h"

#include <cstring>

#include "system/singleton_ptr.h"
#include "game/environment/area_manager_base.h"
#include "character/environment/light_area_blend.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/light/light_area_submit.h"

namespace Game::LightArea {
namespace {

// Reports of disabled areas are passed over.
struct LightAreaKind {
    using Resource = LightAreaDataResource;
    using Area = LightAreaObject;

    static bool IsBox(const qmgl::CCollisionObject* object) { return object->categoryBits == kLightAreaBoxKind; }
    static bool Takes(const LightAreaObject* area) { return area->enabled != 0; }
    static LightAreaBlend& BlendOf(Character::CharacterObject* c) { return c->lightAreaBlend; }
    static void Assign(LightAreaObject*& slot, LightAreaObject* area) { AssignArea(slot, area); }
    static void FillDummy(LightAreaObject* area) { FillDummyLightArea(area); }
};

class LightAreaManager final : public AreaManager<LightAreaKind> {
public:
    // Registered areas start with their initial enabled flags.
    void Add(LightAreaDataResource* resource);
    void ResetEnables();
    LightAreaObject* Find(const char* name, size_t length) const;
    void Update(float dt);
};

System::SingletonPtr<LightAreaManager>& Holder() { return System::SingletonPtr<LightAreaManager>::Holder(); }

void LightAreaManager::Add(LightAreaDataResource* resource)
{
    if (!Register(resource))
        return;
    for (LightAreaObject* area : resource->areas)
        area->enabled = area->initiallyEnabled;
    AddBoxes(resource);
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

// The ambient colour moves from the from area's to the target's over one
// blend time.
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
        TakePending(blend);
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
    return m != nullptr ? m->WriteAll() : 0;
}

LightAreaObject* GetDummyLightArea()
{
    LightAreaManager* m = Holder().Peek();
    return m != nullptr ? m->Dummy() : nullptr;
}

int GetLightAreaEventGroup()
{
    LightAreaManager* m = Holder().Peek();
    return m != nullptr && m->HasGroup() ? static_cast<int>(m->Group()) : -1;
}

qmgl::ICollisionEventHandler* GetLightAreaActivationHandler()
{
    LightAreaManager* m = Holder().Peek();
    return m != nullptr ? m->Handler() : nullptr;
}

}  // namespace Game::LightArea
