#include "game/stage/model/stage_terrain_item.h"

#include <new>

#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_cull.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_draw_list.h"
#include "system/milestone_report.h"
#include "system/resource/terrain_data_resource.h"

namespace Stage {
namespace {

// The resource's two lists: the main view's, and the casters of the light
// being drawn.
constexpr int32_t kMainList = 0;
constexpr int32_t kCasterList = 1;

// The light's caster test as the terrain's caster cull asks it: the
// cascades that see a leaf's box. A taken leaf needs nothing more: the test
// has already counted it for the light's fit.
class CasterVisibility final : public qmgl::ITerrainVisibilityContext {
public:
    CasterVisibility(qmgl::CShadowMapper* mapper, qmgl::ShadowObjectTest test) : m_mapper(mapper), m_test(test) {}
    uint32_t TestBox(const Math::Matrix44& box) override { return m_test(m_mapper, box); }
    void Accept(const Math::Matrix44&) override {}

private:
    qmgl::CShadowMapper* m_mapper;
    qmgl::ShadowObjectTest m_test;
};

}  // namespace

uint32_t StageTerrainItem::GetPieceCount() const
{
    const qmgl::CTerrainData* terrain = m_resource->GetTerrain();
    return terrain != nullptr ? terrain->GetLeafCount() : 0;
}

void StageTerrainItem::Prepare(const qmgl::CCamera& camera)
{
    qmgl::CTerrainData* terrain = m_resource->GetTerrain();
    qmgl::CTerrainDrawList* list = m_resource->GetDrawState(kMainList);
    if (terrain == nullptr || list == nullptr)
        return;
    qmgl::S_TERRAIN_VIEW view;
    view.eye = camera.eye;
    view.eye.w = 1.0f;
    view.view = camera.rolledView;
    view.nearDistance = camera.nearPlane;
    view.farDistance = camera.farPlane;
    view.fov = camera.fieldOfView;
    view.aspect = camera.aspect;
    terrain->Cull(list, view, Math::IdentityMatrix(), terrain->GetLodScale(*list, view.fov));
}

bool StageTerrainItem::IsVisible() const
{
    const qmgl::CTerrainData* terrain = m_resource->GetTerrain();
    return terrain != nullptr && m_resource->GetDrawState(kMainList) != nullptr && terrain->WantsScreenBuffer() &&
           m_resource->GetScreenTarget() != nullptr;
}

qmgl::CTexture* StageTerrainItem::GetColourTarget() const
{
    return m_resource->GetScreenTarget();
}

void StageTerrainItem::Draw(Graphics::Renderer* renderer, Graphics::RenderFrame*)
{
    qmgl::CTerrainData* terrain = m_resource->GetTerrain();
    const qmgl::CTerrainDrawList* list = m_resource->GetDrawState(kMainList);
    if (terrain != nullptr && list != nullptr && renderer != nullptr && renderer->GetDevice() != nullptr)
        terrain->DrawScreenBuffer(renderer->GetDevice(), *list);
}

uint32_t StageTerrainItem::GetShadowCasterCount() const
{
    return GetPieceCount();
}

void StageTerrainItem::PrepareShadow(qmgl::CShadowMapper* mapper, qmgl::ShadowObjectTest test)
{
    qmgl::CTerrainData* terrain = m_resource->GetTerrain();
    const qmgl::CTerrainDrawList* main = m_resource->GetDrawState(kMainList);
    qmgl::CTerrainDrawList* casters = m_resource->GetDrawState(kCasterList);
    if (terrain == nullptr || main == nullptr || casters == nullptr)
        return;
    casters->Clear();
    if (test == nullptr)
        return;
    CasterVisibility visibility(mapper, test);
    terrain->CullShadowCasters(*main, casters, &visibility, terrain->GetLodScale(*main, main->View().fov));
}

void StageTerrainItem::DrawShadow(qmgl::CGraphicsDevice* device)
{
    qmgl::CTerrainData* terrain = m_resource->GetTerrain();
    const qmgl::CTerrainDrawList* casters = m_resource->GetDrawState(kCasterList);
    if (terrain == nullptr || casters == nullptr || device == nullptr)
        return;
    const uint32_t* before = device->GetWritePosition();
    terrain->DrawShadow(device, *casters);
    const qmgl::CShadowMapShader* shader = terrain->ShadowShader();
    if (casters->Count() > 0 && shader != nullptr && device->GetWritePosition() != before &&
        shader->GetShadowMapper() != nullptr && shader->GetShadowMapper() == m_resource->GetShadowMapper() &&
        m_resource->TakeFirstShadowDraw())
        System::ReportMilestone(
            "terrain: a stage's terrain draws its shadow casters, %u of %u leaves, with its own shadow mapper",
            casters->Count(), terrain->GetLeafCount());
}

void StageTerrainItem::DrawGBuffer(qmgl::CGraphicsDevice* device)
{
    qmgl::CTerrainData* terrain = m_resource->GetTerrain();
    const qmgl::CTerrainDrawList* list = m_resource->GetDrawState(kMainList);
    if (terrain == nullptr || list == nullptr || device == nullptr)
        return;
    terrain->DrawMain(device, *list, m_resource->GetScreenTarget(), nullptr, nullptr, nullptr);
    if (list->Count() > 0 && terrain->Shader() != nullptr && m_resource->TakeFirstDraw())
        System::ReportMilestone("terrain: a stage's terrain draws in the G-buffer, %u of %u leaves in view",
                                list->Count(), terrain->GetLeafCount());
}

void QueueStageTerrain(Graphics::RenderFrame& frame, const System::TerrainDataResource* resource)
{
    if (resource == nullptr)
        return;
    void* memory = frame.GetAllocator().Allocate(sizeof(StageTerrainItem), nullptr);
    if (memory != nullptr)
        frame.terrainQueue.push_back(::new (memory) StageTerrainItem(resource));
}

}  // namespace Stage
