#include "qmgl/terrain/terrain_draw_list.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_records.h"

namespace qmgl {

namespace {

// Allocation tag of terrain data.
constexpr S_ALLOCATION_TAG kDrawListTag{21, 0};
constexpr uint64_t kDrawListAlignment = 16;
// Below this squared length the horizontal view direction counts as none.
constexpr float kFlatDirectionEpsilon = 1.1920929e-5f;
// The smallest band a range plane divides by.
constexpr float kMinRangeWidth = 1.1920929e-5f;

bool IsIdentity(const Math::Matrix44& m)
{
    const float* f = &m.r[0].x;
    for (int i = 0; i < 16; ++i)
        if (f[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
            return false;
    return true;
}

}  // namespace

CTerrainDrawList* CTerrainDrawList::Create(uint32_t capacity, IMemoryAllocator* allocator)
{
    if (allocator == nullptr && GetEngineContext() != nullptr)
        allocator = GetEngineContext()->GetAllocator();
    if (allocator == nullptr)
        return nullptr;
    const uint64_t head = (sizeof(CTerrainDrawList) + kDrawListAlignment - 1) & ~(kDrawListAlignment - 1);
    void* block = allocator->AllocateAligned(head + uint64_t{capacity} * sizeof(S_TERRAIN_DRAW_ENTRY),
                                             kDrawListAlignment, &kDrawListTag);
    if (block == nullptr)
        return nullptr;
    auto* list = new (block) CTerrainDrawList();
    list->m_allocator = allocator;
    list->m_capacity = capacity;
    list->m_entries = reinterpret_cast<S_TERRAIN_DRAW_ENTRY*>(static_cast<uint8_t*>(block) + head);
    list->SetReferenceCount(1);
    return list;
}

void CTerrainDrawList::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CTerrainDrawList();
    allocator->Free(this);
}

bool CTerrainDrawList::Push(S_TERRAIN_NODE* node, S_TERRAIN_PATCH* patch, float nearDistance,
                            float farDistance)
{
    if (node == nullptr || patch == nullptr || m_count >= m_capacity)
        return false;
    m_entries[m_count++] = {node, patch, nearDistance, farDistance};
    return true;
}

bool CTerrainDrawList::PushWithoutPatch(S_TERRAIN_NODE* node, float nearDistance, float farDistance)
{
    if (node == nullptr || m_count >= m_capacity)
        return false;
    m_entries[m_count++] = {node, nullptr, nearDistance, farDistance};
    return true;
}

void CTerrainDrawList::SetupView(const S_TERRAIN_VIEW& view, const Math::Matrix44& world,
                                 const Math::Vector4& forward, float rootDistance)
{
    m_view = view;
    m_world = world;
    m_flags = IsIdentity(world) ? 0 : kWorldNotIdentity;
    Math::Vector4 plane{forward.x, 0.0f, forward.z, 0.0f};
    const float lengthSquared = plane.x * plane.x + plane.z * plane.z;
    if (lengthSquared > kFlatDirectionEpsilon) {
        const float inverse = 1.0f / std::sqrt(lengthSquared);
        plane.x *= inverse;
        plane.z *= inverse;
    } else {
        plane.x = plane.z = 0.0f;
    }
    Math::Vector4 eye = view.eye;
    if (m_flags & kWorldNotIdentity) {
        Math::Vector4 determinant;
        const Math::Matrix44 inverse = Math::MatrixInverse(&determinant, world);
        // A world matrix without an inverse leaves no eye to measure from.
        eye = determinant.x != 0.0f && std::isfinite(determinant.x)
                  ? Math::Vector4Transform(Math::Vector4{eye.x, eye.y, eye.z, 1.0f}, inverse)
                  : Math::Vector4{};
    }
    plane.w = -(plane.x * eye.x + plane.z * eye.z);
    m_plane = plane;
    m_absPlane = {std::fabs(plane.x), std::fabs(plane.y), std::fabs(plane.z), 0.0f};
    m_rootDistance = rootDistance;
    m_quadrantRow = (plane.x < 0.0f ? 1u : 0u) + (plane.z < 0.0f ? 2u : 0u);
}

void CTerrainDrawList::CopyView(const CTerrainDrawList& source, float rootDistance)
{
    m_view = source.m_view;
    m_world = source.m_world;
    m_flags = source.m_flags;
    m_plane = source.m_plane;
    m_absPlane = source.m_absPlane;
    m_quadrantRow = source.m_quadrantRow;
    m_rootDistance = rootDistance;
}

uint32_t CTerrainDrawList::BuildEntryBoxes(Math::Matrix44* out, uint32_t capacity) const
{
    const uint32_t count = m_count < capacity ? m_count : capacity;
    for (uint32_t i = 0; i < count; ++i)
        CTerrainData::BuildNodeBox(&out[i], *m_entries[i].node, m_entries[i].node->halfExtents, m_world);
    return count;
}

void CTerrainDrawList::SetMorphRatio(float ratio)
{
    m_morphRatio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
}

void CTerrainDrawList::NodeDistances(const float centre[4], const float halfExtents[3],
                                     float* nearDistance, float* farDistance) const
{
    const float distance = m_plane.x * centre[0] + m_plane.y * centre[1] + m_plane.z * centre[2] +
                           m_plane.w * centre[3];
    const float extent = m_absPlane.x * halfExtents[0] + m_absPlane.z * halfExtents[2];
    *nearDistance = distance - extent;
    *farDistance = distance + extent;
}

uint32_t CTerrainDrawList::GetMorphPlane(Math::Vector4* plane, uint32_t entry,
                                         uint32_t level) const
{
    const float d = (2.0f / std::ldexp(1.0f, static_cast<int>(level))) * m_rootDistance;
    const float g = d * 0.5f;
    const float e = g + (d - g) * m_morphRatio;
    if (d - e > 0.0f) {
        const float s = 1.0f / (d - e);
        *plane = {s * m_plane.x, 0.0f, s * m_plane.z, s * m_plane.w - s * e};
    } else {
        *plane = {};
    }
    const S_TERRAIN_DRAW_ENTRY& item = m_entries[entry];
    if (item.nearDistance >= d)
        return 3;
    return item.farDistance < e ? 1 : 2;
}

void CTerrainDrawList::GetMorphPlaneForRange(Math::Vector4* plane, float a, float b) const
{
    const float e = a + (b - a) * m_morphRatio;
    const float s = b - e > 0.0f ? 1.0f / (b - e) : 0.0f;
    *plane = {s * m_plane.x, 0.0f, s * m_plane.z, s * m_plane.w - (b - e > 0.0f ? s * e : 0.0f)};
}

void CTerrainDrawList::GetRangePlane(Math::Vector4* plane, float a, float b) const
{
    const float width = b - a > kMinRangeWidth ? b - a : kMinRangeWidth;
    const float s = 1.0f / width;
    *plane = {s * m_plane.x, 0.0f, s * m_plane.z, s * m_plane.w - s * a};
}

float TerrainLodScale(float morphRatio, float lodDivisor, float fov)
{
    return morphRatio * lodDivisor / std::tan(fov * 0.5f);
}

float TerrainRootLodDistance(uint32_t levels, float lodBaseSize, float scale, float fov)
{
    if (!(scale > 0.0f))
        return FLT_MAX;
    const float top = std::ldexp(1.0f, static_cast<int>(levels) - 1);
    return top * lodBaseSize / (std::tan(fov * 0.5f) * 2.0f * scale);
}

float TerrainBaseLodDistance(float lodBaseSize, float scale, float fov)
{
    if (!(scale > 0.0f))
        return FLT_MAX;
    return lodBaseSize / (std::tan(fov * 0.5f) * 2.0f * scale);
}

}  // namespace qmgl
