#include "qmgl/cloth/gpu/cloth_gpu_buffers.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/cloth/gpu/cloth_gpu_packing.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

namespace {

constexpr uint32_t kClothGpuBind = host::gpu::kBindShaderResource | host::gpu::kBindUnorderedAccess;
constexpr int32_t kClothGpuAccess = 0;  // default: the kernels write, the CPU reads back through a copy
constexpr int32_t kClothGpuReadMode = 0;
constexpr int32_t kClothGpuWriteMode = 1;

// The device refuses buffers of 0 bytes; a kind with nothing in it gets
// one element, which the kernels never read (their counts are 0).
uint64_t NonEmpty(uint64_t bytes, uint64_t element) { return bytes != 0 ? bytes : element; }

}  // namespace

CClothGpuBuffers* CClothGpuBuffers::Create(CGraphicsDevice* device, CClothNuno3Part* part,
                                           IMemoryAllocator* allocator)
{
    if (device == nullptr || part == nullptr || allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kClothGpuAllocationCategory, 0};
    void* block = allocator->AllocateAligned(sizeof(CClothGpuBuffers), alignof(CClothGpuBuffers), &tag);
    if (block == nullptr)
        return nullptr;
    auto* buffers = new (block) CClothGpuBuffers(allocator);
    buffers->SetReferenceCount(1);
    if (!buffers->Build(device, part)) {
        buffers->Destroy();
        return nullptr;
    }
    return buffers;
}

bool CClothGpuBuffers::Build(CGraphicsDevice* device, CClothNuno3Part* part)
{
    Release();
    if (device == nullptr || part == nullptr || part->GetNodeCount() == 0)
        return false;
    part->AddReference();
    m_part = part;
    // One scratch block holds the largest packed buffer in turn.
    const uint64_t n = part->GetNodeCount();
    const uint64_t scratchBytes =
        std::max({16 * n, 48 * n, sizeof(ClothGpuDistance) * uint64_t{part->GetDistanceCount()},
                  sizeof(ClothGpuBend) * uint64_t{part->GetBendCount()},
                  sizeof(ClothGpuTether) * uint64_t{part->GetLongRangeCount()},
                  64 * uint64_t{std::max(part->GetJointMatrixCount(), 1u)}});
    m_rangeOffset = (scratchBytes + 15) / 16 * 16;
    const S_ALLOCATION_TAG tag{kClothGpuAllocationCategory, 0};
    auto* scratch = static_cast<uint8_t*>(m_allocator->AllocateAligned(m_rangeOffset + 12 * n, 16, &tag));
    const bool built = scratch != nullptr && MakeBuffers(device, scratch);
    if (scratch != nullptr)
        m_allocator->Free(scratch);
    if (!built) {
        Release();
        return false;
    }
    return true;
}

bool CClothGpuBuffers::MakeBuffers(CGraphicsDevice* device, uint8_t* scratch)
{
    CClothNuno3Part* part = m_part;
    const uint32_t n = part->GetNodeCount();
    const uint64_t vectors = 16ull * n;
    auto make = [&](BufferIndex index, const void* data, uint64_t bytes) {
        m_buffers[index] = device->CreateRawBuffer(data, bytes, kClothGpuAccess, kClothGpuBind, false);
        return m_buffers[index] != nullptr;
    };
    const Math::Vector4* positions = part->GetPositions();
    if (!make(kPosition, positions, vectors) || !make(kPosition0, positions, vectors) ||
        !make(kPrevPosition, positions, vectors) || !make(kFixPosition, positions, vectors))
        return false;
    std::memset(scratch, 0, vectors);
    if (!make(kVelocity, scratch, vectors) || !make(kNormal, nullptr, vectors) ||
        !make(kNormal0, part->GetNormals(), vectors))
        return false;

    // Constraints go to the scratch's front, their slot ranges behind the
    // largest region the front ever holds.
    auto* ranges = reinterpret_cast<ClothGpuSlotRange*>(scratch + m_rangeOffset);
    const uint32_t distance = part->GetDistanceCount();
    auto* packedDistance = reinterpret_cast<ClothGpuDistance*>(scratch);
    if (!ClothGpuPackDistance(part->GetDistanceConstraints(), distance, n, packedDistance, ranges))
        return false;
    m_distanceCount = distance;
    if (!make(kDistance, packedDistance, NonEmpty(sizeof(ClothGpuDistance) * uint64_t{distance}, 28)) ||
        !make(kDistanceRanges, ranges, 12ull * n))
        return false;
    const uint32_t bend = part->GetBendCount();
    if (!make(kResults, nullptr, NonEmpty(16 * ClothGpuResultSlots(distance, bend), 16)))
        return false;
    auto* packedBend = reinterpret_cast<ClothGpuBend*>(scratch);
    if (!ClothGpuPackBend(part->GetBendConstraints(), bend, n, packedBend, ranges))
        return false;
    m_bendCount = bend;
    if (!make(kBend, packedBend, NonEmpty(sizeof(ClothGpuBend) * uint64_t{bend}, 40)) ||
        !make(kBendRanges, ranges, 12ull * n))
        return false;

    const uint32_t tethers = part->GetLongRangeCount();
    auto* packedTethers = reinterpret_cast<ClothGpuTether*>(scratch);
    ClothGpuPackTethers(part->GetLongRange(), tethers, packedTethers);
    m_tetherCount = tethers;
    if (!make(kTethers, packedTethers, NonEmpty(sizeof(ClothGpuTether) * uint64_t{tethers}, 12)))
        return false;

    // Mesh parts carry node records; grid parts have none, and their
    // nodes name themselves as neighbours.
    const ClothMeshState* mesh = part->GetMeshState();
    const ClothNodeRecord* records = mesh != nullptr ? mesh->nodeRecords : nullptr;
    auto* neighbours = reinterpret_cast<ClothGpuNeighbour*>(scratch);
    if (records != nullptr) {
        ClothGpuPackNeighbours(records, nullptr, n, neighbours);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            neighbours[i] = ClothGpuNeighbour{-1, -1, -1, -1, 1.0f};
    }
    if (!make(kNeighbours, neighbours, sizeof(ClothGpuNeighbour) * uint64_t{n}))
        return false;

    const uint64_t matrices = std::max(part->GetJointMatrixCount(), 1u);
    std::memset(scratch, 0, 64 * matrices);
    if (!make(kMatrixSet, scratch, 64 * matrices))
        return false;

    // Movable nodes are those of non-zero depth; the first of them is fixNum.
    auto* movable = reinterpret_cast<uint8_t*>(scratch + m_rangeOffset);
    const int32_t* depth = part->GetDepths();
    for (uint32_t i = 0; i < n; ++i)
        movable[i] = depth != nullptr && depth[i] != 0 ? 1 : 0;
    m_fixNum = ClothGpuFirstMovable(movable, n);
    auto* points = reinterpret_cast<ClothGpuControlPoint*>(scratch);
    if ((part->GetPartFlags() & ClothSolverFlag::kNodeRecordMode) != 0 && records != nullptr)
        ClothGpuPackControlPointsFromNodes(records, movable, n, points);
    else
        ClothGpuPackControlPointsFromSkin(nullptr, 0, n, points);
    return make(kControlPoints, points, sizeof(ClothGpuControlPoint) * uint64_t{n});
}

bool CClothGpuBuffers::ReadBackPositions()
{
    CGpuBuffer* buffer = m_buffers[kPosition];
    if (m_part == nullptr || buffer == nullptr)
        return false;
    const uint64_t bytes = 16ull * m_part->GetNodeCount();
    uint8_t* mapped = nullptr;
    const uint64_t size = buffer->Lock(&mapped, kClothGpuReadMode);
    if (size == 0 || mapped == nullptr)
        return false;
    const bool whole = size >= bytes;
    if (whole)
        std::memcpy(m_part->GetPositions(), mapped, bytes);
    buffer->Unlock();
    return whole;
}

bool CClothGpuBuffers::UpdateMatrixSet()
{
    CGpuBuffer* buffer = m_buffers[kMatrixSet];
    if (m_part == nullptr || buffer == nullptr)
        return false;
    const S_G1M_JOINT_MAP* list = ClothJointLinkList(m_part->GetModelData(), m_part->GetJointLinkList());
    if (list == nullptr || list->count == 0)
        return true;
    Math::Matrix44* matrices = m_part->GetJointMatrices();
    if (matrices == nullptr || list->count > m_part->GetJointMatrixCount())
        return false;
    // Skinned into the part's own array (as its CPU step does), then copied.
    ClothSkinMatrices(*m_part, *list, matrices, nullptr);
    const uint64_t bytes = sizeof(Math::Matrix44) * uint64_t{list->count};
    uint8_t* mapped = nullptr;
    const uint64_t size = buffer->Lock(&mapped, kClothGpuWriteMode);
    if (size == 0 || mapped == nullptr)
        return false;
    const bool whole = size >= bytes;
    if (whole)
        std::memcpy(mapped, matrices, bytes);
    buffer->Unlock();
    return whole;
}

bool CClothGpuBuffers::FinishStepInto(Math::Matrix44* joints, uint32_t count, float dt)
{
    if (m_part == nullptr)
        return false;
    // The part's owner may be preparing the next step meanwhile.
    NativeCriticalSection* lock = m_part->GetLock();
    if (lock != nullptr)
        lock->Enter();
    const bool read = ReadBackPositions();
    if (read) {
        m_part->WriteJointMatrices(joints, joints != nullptr ? count : 0, nullptr, 0);
        m_part->FinishStep(dt);
    }
    if (lock != nullptr)
        lock->Leave();
    return read;
}

void CClothGpuBuffers::SetStepRecord(const ClothGpuStepRecord& record)
{
    std::lock_guard<std::mutex> hold(m_stepLock);
    m_step = record;
    m_stepPrepared = true;
}

bool CClothGpuBuffers::GetStepRecord(ClothGpuStepRecord* out) const
{
    std::lock_guard<std::mutex> hold(m_stepLock);
    if (!m_stepPrepared || out == nullptr)
        return false;
    *out = m_step;
    return true;
}

void CClothGpuBuffers::Release()
{
    for (CGpuBuffer*& buffer : m_buffers) {
        if (buffer != nullptr)
            buffer->ReleaseReference();
        buffer = nullptr;
    }
    if (m_part != nullptr)
        m_part->ReleaseReference();
    m_part = nullptr;
    m_distanceCount = 0;
    m_bendCount = 0;
    m_tetherCount = 0;
    m_fixNum = 0;
    std::lock_guard<std::mutex> hold(m_stepLock);
    m_stepPrepared = false;
}

void CClothGpuBuffers::Destroy()
{
    Release();
    IMemoryAllocator* allocator = m_allocator;
    this->~CClothGpuBuffers();
    allocator->Free(this);
}

}  // namespace qmgl
