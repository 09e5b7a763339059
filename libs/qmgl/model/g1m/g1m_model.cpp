#include "qmgl/model/g1m/g1m_model.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/model/g1m/g1m_model_extension.h"
#include "qmgl/model/g1m/g1m_read_context.h"

namespace qmgl {
namespace {

// The joint-map table of records that no file filled: one map of one entry
// {joint 0, 0, 0}, so that draw code always finds a palette.
struct StaticJointMap {
    uint32_t count = 1;
    S_G1M_JOINT_MAP_ENTRY entry{0, 0, 0};
};
struct StaticJointMapTable {
    uint32_t count = 1;
    uint32_t reserved = 0;
    S_G1M_JOINT_MAP* map = nullptr;
};
StaticJointMap s_staticJointMap;
StaticJointMapTable s_staticJointMaps{1, 0, reinterpret_cast<S_G1M_JOINT_MAP*>(&s_staticJointMap)};

constexpr uint32_t kPaletteRangeNone = 0xFFFFFFFFu;
constexpr uint32_t kSecondKindJoint = 0x80000000u;  // joint-map entry bit of the second joint kind

struct JointRange {
    uint32_t minimum = kPaletteRangeNone;
    uint32_t maximum = 0;
    void Add(uint32_t joint)
    {
        if (joint < minimum)
            minimum = joint;
        if (joint > maximum)
            maximum = joint;
    }
    uint32_t First() const { return minimum; }
    uint32_t Range() const { return minimum == kPaletteRangeNone ? 0 : maximum - minimum + 1; }
};

}  // namespace

CG1MModel* MakeG1MModelRecord(void* block, IMemoryAllocator* allocator)
{
    auto* model = new (block) CG1MModel();
    model->m_allocator = allocator;
    model->m_boundsMinimum[3] = 1.0f;
    model->m_boundsMaximum[3] = 1.0f;
    model->SetReferenceCount(1);
    return model;
}

CG1MModel* CG1MModel::CreateEmpty(IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kG1MAllocationCategory, 0};
    void* block = allocator->AllocateAlignedCleared(sizeof(CG1MModel), 16, &tag);
    if (block == nullptr)
        return nullptr;
    CG1MModel* model = MakeG1MModelRecord(block, allocator);
    model->m_jointMaps = reinterpret_cast<S_G1M_JOINT_MAP_TABLE*>(&s_staticJointMaps);
    return model;
}

CG1MModel::~CG1MModel()
{
    ReleaseIndexBuffers();
    ReleaseVertexBuffers();
    ReleaseVertexLayouts();
    if (m_source != nullptr)
        m_source->ReleaseReference();
    if (m_extension != nullptr)
        m_extension->Destroy();
    ReleaseVertexLayoutTable(m_ownedVertexLayouts, m_allocator);
}

void CG1MModel::SetExtension(IG1MModelExtension* extension)
{
    if (m_extension != nullptr && m_extension != extension)
        m_extension->Destroy();
    m_extension = extension;
}

namespace {

// Plain counts: an entry whose count reaches 0 is destroyed and cleared.
template <typename Table>
void ReleaseBuffers(Table* table)
{
    if (table == nullptr)
        return;
    for (uint32_t i = 0; i < table->count; ++i) {
        auto& entry = (*table)[i];
        if (entry.buffer != nullptr && entry.buffer->ReleaseReference() == 0)
            entry.buffer = nullptr;
    }
}

}  // namespace

void CG1MModel::ReleaseIndexBuffers()
{
    ReleaseBuffers(m_indexBuffers);
}

void CG1MModel::ReleaseVertexBuffers()
{
    ReleaseBuffers(m_vertexBuffers);
}

void CG1MModel::ReleaseVertexLayouts()
{
    if (m_vertexLayouts == nullptr)
        return;
    for (uint32_t i = 0; i < m_vertexLayouts->count; ++i) {
        S_G1M_LAYOUT* layout = (*m_vertexLayouts)[i];
        // A clone shares the table: the pointers stay for the other holders.
        if (layout != nullptr && layout->format != nullptr)
            CSafeResource::Release(layout->format);
    }
}

CG1MModel* CG1MModel::Clone()
{
    const S_ALLOCATION_TAG tag{kG1MAllocationCategory, 0};
    void* block = m_allocator->AllocateAlignedCleared(sizeof(CG1MModel), 16, &tag);
    if (block == nullptr)
        return nullptr;
    CG1MModel* clone = MakeG1MModelRecord(block, m_allocator);
    for (int i = 0; i < 4; ++i) {
        clone->m_boundsMinimum[i] = m_boundsMinimum[i];
        clone->m_boundsMaximum[i] = m_boundsMaximum[i];
    }
    clone->m_skeletons = m_skeletons;
    clone->m_meshGroups = m_meshGroups;
    clone->m_matrices = m_matrices;
    clone->m_jointMaps = m_jointMaps;
    clone->m_jointDistances = m_jointDistances;
    clone->m_inputFormats = m_inputFormats;
    clone->m_paramLists = m_paramLists;
    clone->m_materials = m_materials;
    clone->m_submeshes = m_submeshes;
    clone->m_collisionShapeGroups = m_collisionShapeGroups;
    for (int kind = 0; kind < 4; ++kind)
        clone->m_cloth[kind] = m_cloth[kind];
    clone->m_extra1 = m_extra1;
    clone->m_extra2 = m_extra2;
    clone->m_clothVertexSets = m_clothVertexSets;
    clone->m_clothSets = m_clothSets;
    clone->m_hairSets = m_hairSets;
    clone->m_softBodies = m_softBodies;
    clone->m_indexBuffers = m_indexBuffers;
    clone->m_vertexBuffers = m_vertexBuffers;
    if (m_indexBuffers != nullptr) {
        for (uint32_t i = 0; i < m_indexBuffers->count; ++i) {
            if ((*m_indexBuffers)[i].buffer != nullptr)
                (*m_indexBuffers)[i].buffer->AddReference();
        }
    }
    if (m_vertexBuffers != nullptr) {
        for (uint32_t i = 0; i < m_vertexBuffers->count; ++i) {
            if ((*m_vertexBuffers)[i].buffer != nullptr)
                (*m_vertexBuffers)[i].buffer->AddReference();
        }
    }
    clone->SetVertexLayouts(m_vertexLayouts);
    if (m_extension != nullptr)
        clone->m_extension = m_extension->HandOn(clone);
    clone->m_source = this;
    AddReference();
    return clone;
}

void CG1MModel::SetVertexLayouts(S_G1M_LAYOUT_TABLE* table)
{
    if (table != nullptr) {
        for (uint32_t i = 0; i < table->count; ++i) {
            if ((*table)[i] != nullptr && (*table)[i]->format != nullptr)
                CSafeResource::AddRef((*table)[i]->format);
        }
    }
    ReleaseVertexLayouts();
    m_vertexLayouts = table;
}

namespace {

template <typename Table>
Table* CopyTable(const Table* table, uint64_t bytes, IMemoryAllocator* allocator)
{
    if (table == nullptr || allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kG1MAllocationCategory, 0};
    void* copy = allocator->AllocateAligned(bytes, 16, &tag);
    if (copy != nullptr)
        std::memcpy(copy, table, bytes);
    return static_cast<Table*>(copy);
}

}  // namespace

S_G1M_MATRIX_TABLE* CG1MModel::CopyMatrices(const S_G1M_MATRIX_TABLE* table, IMemoryAllocator* allocator)
{
    return CopyTable(table, table != nullptr ? 16 + uint64_t{table->count} * 64 : 0, allocator);
}

S_G1M_MATERIAL_TABLE* CG1MModel::CopyMaterials(const S_G1M_MATERIAL_TABLE* table, IMemoryAllocator* allocator)
{
    return CopyTable(table, table != nullptr ? 8 + uint64_t{table->count} * sizeof(S_G1M_MATERIAL) : 0, allocator);
}

void CG1MModel::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CG1MModel();
    allocator->Free(this);
}

uint32_t CG1MModel::ReleaseReference()
{
    return ReleaseReferenceAtomically();
}

void CG1MModel::AddReference()
{
    AddReferenceAtomically();
}

uint32_t CG1MModel::GetMaxInstanceCount() const
{
    uint32_t result = 0xFFFFFFFFu;
    if (m_indexBuffers == nullptr)
        return result;
    for (uint32_t i = 0; i < m_indexBuffers->count; ++i) {
        const CIndexBuffer* buffer = (*m_indexBuffers)[i].buffer;
        const uint64_t count = buffer != nullptr ? buffer->GetIndexCount() : 0;
        if (count == 0)
            continue;
        const uint64_t most = 0xFFFFFFFFull / count;
        if (most < result)
            result = static_cast<uint32_t>(most);
    }
    return result;
}

bool CG1MModel::SetJointDistanceTable(const void* table, uint64_t bytes)
{
    m_jointDistances = nullptr;
    if (table == nullptr || bytes < sizeof(S_JOINT_DISTANCE_TABLE) ||
        reinterpret_cast<uintptr_t>(table) % alignof(S_JOINT_DISTANCE_TABLE) != 0)
        return false;
    const auto* header = static_cast<const S_JOINT_DISTANCE_TABLE*>(table);
    if (header->count < 0 ||
        sizeof(S_JOINT_DISTANCE_TABLE) + uint64_t(header->count) * sizeof(S_JOINT_DISTANCE_ENTRY) > bytes)
        return false;
    m_jointDistances = header;
    return true;
}

void CG1MModel::Finalize(uint32_t geometryVersion)
{
    if (m_meshGroups == nullptr)
        return;
    // The loader has checked every submesh and joint-map index against its table.
    const bool oldPalette = geometryVersion <= G1MVersion("1400");
    S_G1M_MESH_DIRECTORY& directory = *m_meshGroups;
    for (uint32_t g = 0; g < directory.listCount[0]; ++g) {
        S_G1M_MESH_GROUP& group = *directory.firstGroup[0][g];
        uint32_t sum = 0;
        int64_t previousMap = -1;
        JointRange regular;
        JointRange flagged;
        const uint32_t entries = group.countA + group.countB;
        for (uint32_t e = 0; e < entries; ++e) {
            S_G1M_MESH& mesh = *group.Entries()[e];
            mesh.paletteOffset = sum;
            if (!oldPalette && mesh.kind == 3)
                continue;
            for (uint32_t s = 0; s < mesh.submeshCount; ++s) {
                const S_G1M_SUBMESH& submesh = *(*m_submeshes)[mesh.Submeshes()[s]];
                const uint32_t mapIndex = submesh.jointMapIndex;
                const S_G1M_JOINT_MAP& map = *(*m_jointMaps)[mapIndex];
                if (static_cast<int64_t>(mapIndex) != previousMap) {
                    sum += map.count;
                    previousMap = mapIndex;
                } else if (s == 0) {
                    // The entry starts on the map it shares with the entry before.
                    mesh.paletteOffset = sum - map.count;
                }
                if (!oldPalette)
                    continue;
                for (uint32_t j = 0; j < map.count; ++j) {
                    const uint32_t joint = map[j].joint;
                    if ((joint & kSecondKindJoint) != 0)
                        flagged.Add(joint & ~kSecondKindJoint);
                    else
                        regular.Add(joint);
                }
            }
        }
        group.paletteSize = sum;
        if (oldPalette) {
            group.paletteRanges[0] = regular.First();
            group.paletteRanges[1] = regular.Range();
            group.paletteRanges[2] = flagged.First();
            group.paletteRanges[3] = flagged.Range();
        }
    }
    for (uint32_t g = 0; g < directory.listCount[1] && g < directory.listCount[0]; ++g) {
        S_G1M_MESH_GROUP& group = *directory.firstGroup[1][g];
        const S_G1M_MESH_GROUP& pair = *directory.firstGroup[0][g];
        group.paletteSize = pair.paletteSize;
        const uint32_t pairEntries = pair.countA + pair.countB;
        for (uint32_t e = 0; e < group.countA + group.countB; ++e) {
            S_G1M_MESH& mesh = *group.Entries()[e];
            // A pair index past the paired group's entries has no palette to share.
            if (mesh.pairIndex < pairEntries)
                mesh.paletteOffset = pair.Entries()[mesh.pairIndex]->paletteOffset;
        }
    }
}

}  // namespace qmgl
