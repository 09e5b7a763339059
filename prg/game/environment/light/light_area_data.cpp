#include "game/environment/light/light_area_data.h"

#include "game/environment/area_box.h"
#include "game/environment/light/light_area_object.h"
#include "qmgl/collision/collision_object.h"

namespace Game::LightArea {

LightAreaDataResource::LightAreaDataResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource(path, allocator)
{
    nulTerminate = true;
}

LightAreaDataResource::~LightAreaDataResource()
{
    for (qmgl::CCollisionObject* box : boxes)
        if (box != nullptr)
            box->ReleaseReference();
    for (LightAreaObject* area : areas)
        area->ReleaseReference();
    FreeImage();
}

void LightAreaDataResource::AddArea(LightAreaObject* area)
{
    if (area == nullptr)
        return;
    area->AddReference();
    area->areaScale = scale;
    areas.push_back(area);
    boxes.push_back(MakeAreaBox(area->rotation, area->scaling, area->translation, area->areaScale, kLightAreaBoxKind,
                                kLightAreaBoxMask, area));
}

LightAreaObject* LightAreaDataResource::AddAreaCopy(const char* name, const LightAreaObject& source)
{
    LightAreaObject* area = LightAreaObject::Create();
    if (area == nullptr)
        return nullptr;
    area->AddReference();
    area->name = name != nullptr ? name : "";
    area->rotation = source.rotation;
    area->scaling = source.scaling;
    area->translation = source.translation;
    area->ambient = source.ambient;
    area->enabled = source.enabled;
    area->initiallyEnabled = source.initiallyEnabled;
    area->fog = source.fog;
    area->colorCorrection = source.colorCorrection;
    area->hdr = source.hdr;
    area->areaScale = source.areaScale;
    area->parallelLights.assign(source.parallelLights.begin(), source.parallelLights.end());
    area->pointLights.assign(source.pointLights.begin(), source.pointLights.end());
    areas.push_back(area);
    boxes.push_back(MakeAreaBox(area->rotation, area->scaling, area->translation, area->areaScale, kLightAreaBoxKind,
                                kLightAreaBoxMask, area));
    return area;
}

}  // namespace Game::LightArea
