#include "game/environment/light/light_area_shadow_mappers.h"

#include <algorithm>

#include "game/environment/light/light_area_object.h"
#include "game/environment/light/light_area_submit.h"
#include "graphics/frame/render_frame.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/shader/shader_collection.h"

namespace Game::LightArea {

qmgl::CShadowMapper* MakeAreaShadowMapper(Graphics::RenderFrame* frame, const AreaLightBase& light,
                                          float areaScale, bool pointLight)
{
    if (frame == nullptr || !frame->HasMemoryBlock())
        return nullptr;
    if (pointLight) {
        qmgl::CShadowMapper* mapper = qmgl::CreateShadowMapper(0, &frame->GetAllocator());
        if (mapper == nullptr)
            return nullptr;
        mapper->m_viewCamera.flags = frame->mainCamera.flags;
        qmgl::S_SHADOW_VIEW& view = mapper->ShadowView();
        view.lightKind = qmgl::kShadowLightPoint;
        view.nearZ = light.shadowStart > 0.0f ? light.shadowStart : view.nearZ;
        return mapper;
    }
    Graphics::Tarq5CascadeShadowMapper* mapper = Graphics::Tarq5CascadeShadowMapper::Create(&frame->GetAllocator());
    if (mapper == nullptr)
        return nullptr;
    mapper->m_viewCamera.flags = frame->mainCamera.flags;
    mapper->ShadowView().lightKind = qmgl::kShadowLightParallel;
    const float start = light.shadowStart;
    mapper->SetStartDistance(start);
    mapper->SetCascadeCount(2);
    mapper->CascadeFit().count = 2;
    mapper->SetSplitDistance(0, start);
    for (uint32_t i = 1; i < qmgl::kMaxShadowCascades; ++i)
        mapper->SetSplitDistance(i, std::max(kFarCascadeSplit, start));
    mapper->SetCascadeMask(kAreaCascadeMask);
    mapper->SetBoundByTexels(light.boundByTexels != 0);
    const auto& parallel = static_cast<const AreaParallelLight&>(light);
    mapper->SetWholeSceneCasters(parallel.limitedCaster == 0);
    if (parallel.limitedCaster != 0) {
        const Math::Vector4& c = parallel.casterCenter;
        const Math::Vector4& e = parallel.casterExtents;
        const float hx = e.x * areaScale;
        const float hy = e.y * areaScale;
        const float hz = e.z * areaScale;
        mapper->SetCasterBounds(Math::Vector4{c.x + hx, c.y + hy, c.z + hz, 1.0f},
                                Math::Vector4{c.x - hx, c.y - hy, c.z - hz, 1.0f});
    }
    return mapper;
}

void InstallAreaShadowMappers() { SetShadowMapperMaker(&MakeAreaShadowMapper); }

}  // namespace Game::LightArea
