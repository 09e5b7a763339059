#include "game/light_area_data.h"

#include "game/area_box.h"
#include "game/light_area_object.h"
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

}  // namespace Game::LightArea
