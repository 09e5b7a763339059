#include "game/environment/wind_area_manager.h"

#include <cstring>

#include "character/services/area_wind.h"
#include "system/singleton_ptr.h"
#include "game/environment/area_manager_base.h"
#include "character/environment/wind_area_blend.h"
#include "game/environment/wind_area_data.h"
#include "qmgl/effect/wind/tree_sway.h"
#include "qmgl/effect/wind/wind.h"
#include "system/milestone_report.h"

namespace Game::WindArea {
namespace {

// Wind areas have no enabled flags: every reported area is taken.
struct WindAreaKind {
    using Resource = WindAreaDataResource;
    using Area = WindAreaObject;

    static bool IsBox(const qmgl::CCollisionObject* object)
    {
        return object->categoryBits == kWindAreaBoxKind && object->ignoreMask == kWindAreaBoxMask;
    }
    static bool Takes(const WindAreaObject*) { return true; }
    static WindAreaBlend& BlendOf(Character::CharacterObject* c) { return c->windAreaBlend; }
    static void Assign(WindAreaObject*& slot, WindAreaObject* area) { AssignWindArea(slot, area); }
    static void FillDummy(WindAreaObject* area)
    {
        area->name = "DUMMY AREA";
        area->translation = Math::Vector4{};
    }
};

class WindAreaManager final : public AreaManager<WindAreaKind> {
public:
    void Add(WindAreaDataResource* resource)
    {
        if (Register(resource))
            AddBoxes(resource);
    }
    void Update(float dt);
    void Submit();

private:
    bool m_submitReported = false;
};

System::SingletonPtr<WindAreaManager>& WindHolder() { return System::SingletonPtr<WindAreaManager>::Holder(); }

// The from area follows the target one follow time after the target changed.
void WindAreaManager::Update(float dt)
{
    if (dt == 0.0f)
        return;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        WindAreaBlend& blend = c->windAreaBlend;
        TakePending(blend);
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

// The frame takes nothing from the wind: the models read their areas at
// their own update. The first frame built with wind areas registered is
// told, once for the manager's life.
void WindAreaManager::Submit()
{
    if (m_submitReported || m_resources.empty())
        return;
    System::ReportMilestone("wind areas: go with the frames, %d file(s) registered",
                            static_cast<int>(m_resources.size()));
    m_submitReported = true;
}

}  // namespace

void CreateWindAreaManager(qmgl::CCollisionWorld* world)
{
    DestroyWindAreaManager();
    WindHolder().Get()->Start(world);
    // The characters' models take the wind of their areas from now on.
    Character::SetAreaWindApplier(&ApplyWindToModel);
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
    return m != nullptr ? m->WriteAll() : 0;
}

void SubmitWindArea(Graphics::RenderFrame* frame)
{
    WindAreaManager* m = WindHolder().Peek();
    if (m != nullptr && frame != nullptr)
        m->Submit();
}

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
    return m != nullptr ? m->Dummy() : nullptr;
}

int GetWindAreaEventGroup()
{
    WindAreaManager* m = WindHolder().Peek();
    return m != nullptr && m->HasGroup() ? static_cast<int>(m->Group()) : -1;
}

qmgl::ICollisionEventHandler* GetWindAreaActivationHandler()
{
    WindAreaManager* m = WindHolder().Peek();
    return m != nullptr ? m->Handler() : nullptr;
}

}  // namespace Game::WindArea
