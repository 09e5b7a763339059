#include "character/environment/area_references.h"

#include "character/environment/light_area_blend.h"
#include "character/environment/wind_area_blend.h"
#include "qmgl/model/light_set.h"

namespace Character {
namespace {

struct AreaReferences {
    LightAreaAssign assignLight = nullptr;
    LightAreaAmbient lightAmbient = nullptr;
    WindAreaAssign assignWind = nullptr;
};

AreaReferences& References()
{
    static AreaReferences references;
    return references;
}

}  // namespace

void SetLightAreaReferences(LightAreaAssign assign, LightAreaAmbient ambient)
{
    References().assignLight = assign;
    References().lightAmbient = ambient;
}

void SetWindAreaReferences(WindAreaAssign assign) { References().assignWind = assign; }

void AssignLightAreaReference(Game::LightArea::LightAreaObject*& slot, Game::LightArea::LightAreaObject* area)
{
    if (References().assignLight != nullptr)
        References().assignLight(slot, area);
    else
        slot = area;
}

void AssignWindAreaReference(Game::WindArea::WindAreaObject*& slot, Game::WindArea::WindAreaObject* area)
{
    if (References().assignWind != nullptr)
        References().assignWind(slot, area);
    else
        slot = area;
}

bool GetLightAreaAmbient(const Game::LightArea::LightAreaObject& area, Math::Vector4* colour)
{
    if (References().lightAmbient == nullptr)
        return false;
    *colour = References().lightAmbient(area);
    return true;
}

}  // namespace Character

namespace Game::LightArea {

void LightAreaBlend::Init()
{
    ambient = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    from = nullptr;
    target = nullptr;
    pending = nullptr;
    weight = 0.0f;
}

void LightAreaBlend::Release()
{
    Character::AssignLightAreaReference(pending, nullptr);
    Character::AssignLightAreaReference(target, nullptr);
    Character::AssignLightAreaReference(from, nullptr);
}

bool LightAreaBlend::ApplyAmbient(qmgl::CLightSet* set) const
{
    Math::Vector4 f;
    Math::Vector4 t;
    if (set == nullptr || from == nullptr || target == nullptr || !Character::GetLightAreaAmbient(*from, &f) ||
        !Character::GetLightAreaAmbient(*target, &t))
        return false;
    Math::Vector4 c = t;
    if (from != target) {
        const float w = weight;
        c = Math::Vector4{(1.0f - w) * f.x + w * t.x, (1.0f - w) * f.y + w * t.y, (1.0f - w) * f.z + w * t.z, f.w};
    }
    set->SetAmbient(c.x, c.y, c.z, c.w);
    return true;
}

}  // namespace Game::LightArea

namespace Game::WindArea {

void WindAreaBlend::Init()
{
    from = nullptr;
    target = nullptr;
    pending = nullptr;
    weight = 0.0f;
}

void WindAreaBlend::Release()
{
    Character::AssignWindAreaReference(pending, nullptr);
    Character::AssignWindAreaReference(target, nullptr);
    Character::AssignWindAreaReference(from, nullptr);
}

}  // namespace Game::WindArea
