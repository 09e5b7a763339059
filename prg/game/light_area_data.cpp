#include "game/light_area_data.h"

#include "game/light_area_object.h"
#include "qmgl/collision/collision_box.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace Game::LightArea {
namespace {

constexpr float kLightDegreesToRadians = 0.017453292f;

// The area's box, centred on the scaled translation, turned by the Euler
// angles, half the scaled size.
qmgl::CCollisionObject* MakeLightBox(LightAreaObject* area)
{
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    if (system == nullptr)
        return nullptr;
    const float s = area->areaScale;
    Math::Quaternion q;
    Math::QuaternionFromEuler(&q, Math::Vector4{area->rotation.x * kLightDegreesToRadians,
                                                area->rotation.y * kLightDegreesToRadians,
                                                area->rotation.z * kLightDegreesToRadians, 0.0f});
    qmgl::CCollisionBox shape;
    shape.SetFromTransform(
        Math::Vector4{area->translation.x * s, area->translation.y * s, area->translation.z * s, 1.0f}, q,
        Math::Vector4{area->scaling.x * 0.5f * s, area->scaling.y * 0.5f * s, area->scaling.z * 0.5f * s, 0.0f});
    qmgl::CCollisionObject* box = system->CreateBox(shape);
    if (box == nullptr)
        return nullptr;
    qmgl::CCollisionSpinLockScope scope(&box->lock);
    box->categoryBits = kLightAreaBoxKind;
    box->ignoreMask = kLightAreaBoxMask;
    box->userData = area;
    return box;
}

}  // namespace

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
    boxes.push_back(MakeLightBox(area));
}

}  // namespace Game::LightArea
