// The boxes the frame's shadow mappers take: a queued model's bounds as a
// caster, and a camera's view volume or a light's sphere as a receiver
// bound, which aims a mapper's fit before its caster tests run.
#include "graphics/model/game_model_object.h"
#include "graphics/shadow/shadow_pass.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace Graphics {

namespace {

Math::Matrix44 BoxBetweenCorners(const Math::Vector4& lo, const Math::Vector4& hi)
{
    Math::Matrix44 box{};
    box.r[0].x = (hi.x - lo.x) * 0.5f;
    box.r[1].y = (hi.y - lo.y) * 0.5f;
    box.r[2].z = (hi.z - lo.z) * 0.5f;
    box.r[3] = Math::Vector4{(hi.x + lo.x) * 0.5f, (hi.y + lo.y) * 0.5f, (hi.z + lo.z) * 0.5f, 1.0f};
    return box;
}

}  // namespace

bool ShadowCasterBox(qmgl::CModelObject* model, Math::Matrix44* box)
{
    const ModelDrawCallbacks* callbacks = GetModelDrawCallbacks(model);
    if (callbacks == nullptr || callbacks->getBounds == nullptr)
        return false;
    const ModelBounds* bounds = callbacks->getBounds(model);
    if (bounds == nullptr)
        return false;
    *box = BoxBetweenCorners(bounds->minimum, bounds->maximum);
    return true;
}

Math::Matrix44 CasterBoxOfAabb(const qmgl::CCollisionAabb& aabb)
{
    return BoxBetweenCorners(aabb.min, aabb.max);
}

bool FrustumBoundBox(const qmgl::CCollisionFrustum& frustum, Math::Matrix44* box)
{
    qmgl::CCollisionAabb aabb;
    if (!frustum.GetAabb(&aabb))
        return false;
    *box = CasterBoxOfAabb(aabb);
    return true;
}

void AddShadowReceiverBound(qmgl::CShadowMapper* mapper, const Math::Matrix44& box)
{
    qmgl::S_SHADOW_VIEW& view = mapper->ShadowView();
    view.casterCount = 1;
    mapper->SetCasterList(&box);
    mapper->FitBounds();
    mapper->SetCasterList(nullptr);
}

}  // namespace Graphics
