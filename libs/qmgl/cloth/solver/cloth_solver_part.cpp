#include "qmgl/cloth/solver/cloth_solver_part.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/part/cloth_sheet_helpers.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/wind_grid.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr uint32_t kShapeRecordBanks = 3;  // current, previous, sub-step start
constexpr float kUnitScaleTolerance = 0.001f;   // a root scale this close to 1 is 1
constexpr float kScaleChange = 1.1920929e-5f;   // smaller changes keep the stored scale
constexpr float kCellsAcrossBox = 10.0f;
constexpr float kBoundsGrowth = 1.1f;           // the cell box is the node box grown about its centre
constexpr float kEmptyExtent = 1.1920929e-5f;   // an axis this thin has no cells

// The process-wide option read when parts finish their set-up; written by
// the game's settings, read by builds on the set's thread.
std::atomic<uint8_t> g_globalSetupOption{0};

}  // namespace

void ClothRecordList::Init(void* pointer, uint32_t byteSize)
{
    storage = static_cast<uint8_t*>(pointer);
    capacity = static_cast<int32_t>(byteSize / kEntryBytes);
    count = 0;
}

void ClothRecordList::Append(const int32_t values[3])
{
    if (storage == nullptr || count >= capacity)
        return;
    uint8_t* entry = storage + static_cast<uint64_t>(count) * kEntryBytes;
    std::memcpy(entry, &values[0], 4);
    std::memcpy(entry + 20, &values[1], 4);
    std::memcpy(entry + 40, &values[2], 4);
    ++count;
}

void CClothNuno3Part::SetGlobalSetupOption(const uint8_t* option)
{
    g_globalSetupOption.store(option != nullptr ? *option : 0, std::memory_order_relaxed);
}

bool CClothNuno3Part::ReadGlobalSetupOption()
{
    return g_globalSetupOption.load(std::memory_order_relaxed) != 0;
}

void CClothNuno3Part::Destroy()
{
    ReleaseOwned();
    CClothPart::Destroy();
}

void CClothNuno3Part::ReleaseOwned()
{
    IMemoryAllocator* allocator = GetSet()->GetAllocator();
    if (m_shapeRecords != nullptr)
        allocator->Free(m_shapeRecords);
    m_shapeRecords = nullptr;
    m_shapeRecordCapacity = 0;
    if ((m_partFlags & ClothSolverFlag::kOwnsLongRange) != 0 && m_longRange != nullptr)
        allocator->Free(m_longRange);
    m_longRange = nullptr;
    m_partFlags &= ~ClothSolverFlag::kOwnsLongRange;
    FreeOrderList();
    StopProfiling();
    SetWindGrid(nullptr);
    ReleaseLodChildren();
    for (uint32_t i = 0; m_mesh != nullptr && m_mesh->variants != nullptr && i < m_mesh->variantCount; ++i) {
        if (m_mesh->variants[i] != nullptr)
            m_mesh->variants[i]->ReleaseReference();
        m_mesh->variants[i] = nullptr;
    }
    if (m_hair != nullptr)
        allocator->Free(m_hair);
    m_hair = nullptr;
    m_bodyShapeCount = 0;
}

ClothSolverShapeRecord* CClothNuno3Part::GetShapeRecords(uint32_t bank) const
{
    if (m_shapeRecords == nullptr || bank >= kShapeRecordBanks)
        return nullptr;
    return m_shapeRecords + uint64_t{bank} * m_shapeRecordCapacity;
}

bool CClothNuno3Part::ResizeShapeRecords()
{
    Lock();
    const uint32_t count = GetShapeCount();
    if (count == m_shapeRecordCapacity) {
        Unlock();
        return true;
    }
    IMemoryAllocator* allocator = GetSet()->GetAllocator();
    ClothSolverShapeRecord* records = nullptr;
    if (count != 0) {
        const uint64_t bytes = uint64_t{count} * kShapeRecordBanks * sizeof(ClothSolverShapeRecord);
        records = static_cast<ClothSolverShapeRecord*>(allocator->AllocateAligned(bytes, 16, &kClothTag));
        if (records == nullptr) {
            Unlock();
            return false;
        }
        std::memset(static_cast<void*>(records), 0, bytes);
    }
    ClothSolverShapeRecord* old = m_shapeRecords;
    m_shapeRecords = records;
    m_shapeRecordCapacity = count;
    m_partFlags |= ClothSolverFlag::kInitShapeRecords;
    if (old != nullptr)
        allocator->Free(old);
    Unlock();
    return true;
}

void CClothNuno3Part::RemoveShapeAndResize(const uint8_t* source)
{
    RemoveCollisionShapesFrom(source);
    ResizeShapeRecords();
}

bool CClothNuno3Part::GetBounds(Vector4* maximum, Vector4* minimum, bool transformed)
{
    if (!transformed) {
        *maximum = m_boundsMax;
        *minimum = m_boundsMin;
        return true;
    }
    TransformBounds(maximum, minimum, m_boundsMax, m_boundsMin, GetRootMatrix());
    return true;
}

void CClothNuno3Part::ResetMotion()
{
    CaptureRootMatrix();
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_previous[i] = m_positions[i];
}

void CClothNuno3Part::UpdateBounds()
{
    Vector4 lo{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f};
    Vector4 hi{-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f};
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const Vector4& p = m_positions[i];
        lo = Vector4{std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z), 1.0f};
        hi = Vector4{std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z), 1.0f};
    }
    if (m_nodeCount == 0)
        lo = hi = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 centre = (lo + hi) * 0.5f;
    const Vector4 extent = (hi - lo) * kBoundsGrowth;
    m_boundsMin = Math::WithW(centre - extent * 0.5f, 1.0f);
    m_boundsMax = Math::WithW(centre + extent * 0.5f, 1.0f);
    // A flat part would get an infinite scale and NaN cells: such an axis
    // has one cell.
    const auto scale = [](float e) { return e > kEmptyExtent ? kCellsAcrossBox / e : 0.0f; };
    m_cellScale = Vector4{scale(extent.x), scale(extent.y), scale(extent.z), 0.0f};
}

bool CClothNuno3Part::StartProfiling(uint32_t index)
{
    StopProfiling();
    m_profiler = CClothProfiler::Create(GetSet()->GetAllocator());
    if (m_profiler == nullptr)
        return false;
    if (!m_profiler->Start(0, 2, index)) {
        StopProfiling();
        return false;
    }
    return true;
}

void CClothNuno3Part::StopProfiling()
{
    if (m_profiler != nullptr)
        m_profiler->ReleaseReference();
    m_profiler = nullptr;
}

void CClothNuno3Part::SetProfilingSuspended(bool suspended)
{
    if (m_profiler != nullptr)
        m_profiler->SetSuspended(suspended);
}

void CClothNuno3Part::SetWindGrid(CWindGrid* grid)
{
    if (grid != nullptr)
        grid->AddReference();
    if (m_windGrid != nullptr)
        m_windGrid->ReleaseReference();
    m_windGrid = grid;
}

void CClothNuno3Part::FreeOrderList()
{
    if (m_orderList != nullptr)
        GetSet()->GetAllocator()->Free(m_orderList);
    m_orderList = nullptr;
    m_orderCount = 0;
    m_partFlags &= ~ClothSolverFlag::kOwnsOrderList;
}

void CClothNuno3Part::RequestSettle(float time)
{
    Lock();
    SetFlags(ClothPartFlag::kScaledReset, true);
    m_settleTimeOverride = time;
    Unlock();
}

void CClothNuno3Part::UpdateRootScale(const Math::Matrix44& matrix)
{
    float mean = (clothmath::Length3(matrix.r[0]) + clothmath::Length3(matrix.r[1]) + clothmath::Length3(matrix.r[2])) /
                 3.0f;
    if (std::fabs(mean - 1.0f) <= kUnitScaleTolerance)
        mean = 1.0f;
    if (std::fabs(mean - m_uniformScale) > kScaleChange)
        m_uniformScale = mean;
}

// ---- Services the cloth set, the compute path and the parameter loaders call ----
namespace {

constexpr uint32_t kHeaderParameterAt = 40;     // grid data: the 176 parameter bytes of its header
constexpr uint32_t kHeaderParameterBytes = 176;
constexpr uint32_t kGridParameterBlockAt = 216;  // grid data: its stored block, or null

}  // namespace

void CClothNuno3Part::RefreshColliders(uint32_t count, ClothSolverShapeRecord* records, const ClothPartSnapshot* pose)
{
    UpdateShapeRecords(count, records, pose);
    TransformShapeRecords(count, records, GetRootInverse());
}

void CClothNuno3Part::ComputeShapeCellMasks(uint32_t count, ClothSolverShapeRecord* records) const
{
    for (uint32_t i = 0; records != nullptr && i < count; ++i)
        records[i].cellMask = static_cast<int32_t>(ComputeShapeCellMask(records[i]));
}

void CClothNuno3Part::BuildCellMasks()
{
    if (m_cellMasks != nullptr)
        ClothBuildCellMasks(m_cellMasks);
}

void CClothNuno3Part::CopyToUpload()
{
    if ((m_partFlags & ClothSolverFlag::kNodeRecordMode) == 0 || m_positionsB == m_positions || m_nodeCount == 0)
        return;
    std::memcpy(static_cast<void*>(m_positionsB), m_positions, sizeof(Math::Vector4) * uint64_t{m_nodeCount});
    m_positionsB[0].w = -1.0f;
}

bool CClothNuno3Part::ReserveSetScratch()
{
    const S_G1M_JOINT_MAP* list = ClothJointLinkList(GetModelData(), m_jointLinkList);
    return RequestBuildScratch(list != nullptr ? list->count : 0);
}

bool CClothNuno3Part::SetLodChild(uint32_t index, CClothNuno3Part* part)
{
    if (m_lod == nullptr || index >= m_lod->count || part == this)
        return false;
    if (part != nullptr)
        part->AddReference();
    CClothNuno3Part* old = m_lod->children[index];
    m_lod->children[index] = part;
    if (old != nullptr)
        old->ReleaseReference();
    return true;
}

void CClothNuno3Part::ApplyParameterBlock(const uint8_t* block, uint64_t available)
{
    if (block == nullptr)
        return;
    ClothParameterBlock file;
    file.SetDefaults();
    ReadClothParameterBlock(block, available, &file);
    ApplyFileParameters(file);
}

void CClothNuno3Part::ApplyFileParameters(const ClothParameterBlock& block)
{
    ClothSolverParameters record;
    ClothParametersFromBlock(block, &record);
    ApplyParameters(record);
}

void CClothNuno3Part::ApplyDataParameters()
{
    const uint8_t* block = nullptr;
    uint64_t available = 0;
    if (m_mesh != nullptr) {
        block = m_mesh->parameterBlock;
        available = m_mesh->parameterBytes;
    } else if (m_entry != nullptr) {
        block = clothmath::ReadField<const uint8_t*>(m_entry, kGridParameterBlockAt);
        available = block != nullptr ? clothmath::ReadField<uint32_t>(block, 0) : 0;
    }
    if (block != nullptr) {
        ApplyParameterBlock(block, available);
        return;
    }
    ClothParameterBlock file;
    file.SetDefaults();
    if (m_entry != nullptr)
        std::memcpy(file.payload, m_entry + kHeaderParameterAt, kHeaderParameterBytes);
    ApplyFileParameters(file);
}

}  // namespace qmgl
