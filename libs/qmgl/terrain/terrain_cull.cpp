#include "qmgl/terrain/terrain_cull.h"

#include <cfloat>
#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_draw_list.h"

namespace qmgl {

const uint8_t kTerrainQuadrantOrder[4][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {2, 0, 3, 1}, {3, 2, 1, 0}};

namespace {

float CullDot(const Math::Vector4& a, const Math::Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

}  // namespace

void CTerrainFrustum::Build(const S_TERRAIN_VIEW& view, const Math::Matrix44& world)
{
    const float t = std::tan(view.fov * 0.5f);
    const float u = std::fabs(view.aspect) * t;
    const float g = 1.0f / std::sqrt(u * u + 1.0f);
    const float h = 1.0f / std::sqrt(t * t + 1.0f);
    const Math::Vector4 local[6] = {
        {g, 0.0f, -g * u, 0.0f},  {-g, 0.0f, -g * u, 0.0f},
        {0.0f, h, -h * t, 0.0f},  {0.0f, -h, -h * t, 0.0f},
        {0.0f, 0.0f, 1.0f, view.farDistance}, {0.0f, 0.0f, -1.0f, -view.nearDistance},
    };
    // A terrain point p goes to view space as p * (world * view); a plane
    // of view space therefore meets it as the plane's dot with each row.
    const Math::Matrix44 toView = Math::MatrixMultiply(world, view.view);
    for (int i = 0; i < 6; ++i) {
        planes[i] = {CullDot(local[i], toView.r[0]), CullDot(local[i], toView.r[1]),
                     CullDot(local[i], toView.r[2]), CullDot(local[i], toView.r[3])};
        absPlanes[i] = {std::fabs(planes[i].x), std::fabs(planes[i].y), std::fabs(planes[i].z), 0.0f};
    }
}

bool CTerrainFrustum::IsOutside(const float c[4], const float e[3]) const
{
    for (int i = 0; i < 6; ++i) {
        const Math::Vector4& p = planes[i];
        const Math::Vector4& a = absPlanes[i];
        if (p.x * c[0] + p.y * c[1] + p.z * c[2] + p.w * c[3] + a.x * e[0] + a.y * e[1] +
                a.z * e[2] <=
            0.0f)
            return true;
    }
    return false;
}

bool CTerrainData::Cull(CTerrainDrawList* list, const S_TERRAIN_VIEW& view,
                        const Math::Matrix44& world, float scale)
{
    if (list == nullptr)
        return false;
    if (m_counts.vertexBytes == 0 && m_counts.indexBytes == 0)
        return true;
    CTerrainFrustum frustum;
    frustum.Build(view, world);
    const float rootDistance = CullRootDistance(scale, view.fov);
    list->Clear();
    list->SetupView(view, world, frustum.NearPlane(), rootDistance);
    TraverseView(list, m_nodes, frustum, rootDistance);
    return true;
}

float CTerrainData::CullRootDistance(float scale, float fov) const
{
    // The largest scale draws every node whole at its first drawable level.
    return scale == FLT_MAX ? -FLT_MAX : GetRootLodDistance(scale, fov);
}

void CTerrainData::BuildNodeBox(Math::Matrix44* out, const S_TERRAIN_NODE& node,
                                const float e[3], const Math::Matrix44& world)
{
    for (int row = 0; row < 3; ++row) {
        const Math::Vector4& w = world.r[row];
        out->r[row] = {w.x * e[row], w.y * e[row], w.z * e[row], w.w * e[row]};
    }
    const float* c = node.centre;
    out->r[3] = Math::Vector4Transform(Math::Vector4{c[0], c[1], c[2], 1.0f}, world);
}

bool CTerrainData::CullShadowCasters(const CTerrainDrawList& main, CTerrainDrawList* casters,
                                     ITerrainVisibilityContext* context, float scale)
{
    if (casters == nullptr || context == nullptr)
        return false;
    if (m_counts.vertexBytes == 0 && m_counts.indexBytes == 0)
        return true;
    const float rootDistance = CullRootDistance(scale, main.View().fov);
    casters->Clear();
    casters->CopyView(main, rootDistance);
    context->SetUserData(&main.World());
    TraverseCasters(casters, m_nodes, context, rootDistance);
    return true;
}

uint32_t CTerrainData::CullShadowCastersMulti(const CTerrainDrawList& main,
                                              CTerrainDrawList* const* lists, uint32_t count,
                                              ITerrainVisibilityContext* context, float scale)
{
    if (lists == nullptr || context == nullptr)
        return 0;
    m_flags |= kMultiCasterSelection;
    const uint32_t limit = count < kTerrainMaxCasterLists ? count : kTerrainMaxCasterLists;
    uint32_t filled = 0;
    for (; filled < limit && lists[filled] != nullptr; ++filled) {
        m_casterMask = 1u << filled;
        CullShadowCasters(main, lists[filled], context, scale);
    }
    m_flags &= ~kMultiCasterSelection;
    return filled;
}

void CTerrainData::TraverseCasters(CTerrainDrawList* list, S_TERRAIN_NODE* node,
                                   ITerrainVisibilityContext* context, float threshold)
{
    const uint8_t* order = kTerrainQuadrantOrder[list->QuadrantRow()];
    const auto& world = *static_cast<const Math::Matrix44*>(context->UserData());
    while (node != nullptr) {
        if (!node->IsInner() && !node->HasPatch())
            return;
        Math::Matrix44 box;
        BuildNodeBox(&box, *node, node->halfExtents, world);
        const uint32_t seen = context->TestBox(box);
        if (seen == 0)
            return;
        if ((m_flags & kMultiCasterSelection) && (seen & m_casterMask) == 0)
            return;
        // Casters are always leaves: the LOD threshold is not consulted.
        if (node->IsInner() || !node->HasPatch()) {
            threshold *= 0.5f;
            for (int i = 0; i < 3; ++i)
                if (S_TERRAIN_NODE* child = node->Child(order[i]))
                    TraverseCasters(list, child, context, threshold);
            node = node->Child(order[3]);
            continue;
        }
        float nearDistance = 0.0f, farDistance = 0.0f;
        list->NodeDistances(node->centre, node->halfExtents, &nearDistance, &farDistance);
        list->Push(node, &m_patches[node->patch], nearDistance, farDistance);
        context->Accept(box);
        return;
    }
}

void CTerrainData::TraverseView(CTerrainDrawList* list, S_TERRAIN_NODE* node,
                                const CTerrainFrustum& frustum, float threshold)
{
    const uint8_t* order = kTerrainQuadrantOrder[list->QuadrantRow()];
    // The last child continues the loop, the first three recurse: the depth
    // stays within the tree's height.
    while (node != nullptr) {
        if (!node->IsInner() && !node->HasPatch())
            return;
        if (frustum.IsOutside(node->centre, node->halfExtents))
            return;
        float nearDistance = 0.0f, farDistance = 0.0f;
        list->NodeDistances(node->centre, node->halfExtents, &nearDistance, &farDistance);
        if (!node->HasPatch() || (node->IsInner() && threshold > nearDistance)) {
            threshold *= 0.5f;
            for (int i = 0; i < 3; ++i)
                if (S_TERRAIN_NODE* child = node->Child(order[i]))
                    TraverseView(list, child, frustum, threshold);
            node = node->Child(order[3]);
            continue;
        }
        list->Push(node, &m_patches[node->patch], nearDistance, farDistance);
        return;
    }
}

}  // namespace qmgl
