// The GPU cloth step: preparation on the thread that owns the part, and the
// recording of the compute passes into the display list.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/gpu/cloth_gpu_buffers.h"
#include "qmgl/cloth/gpu/cloth_gpu_solver.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/model/world_up_vector.h"

namespace qmgl {
namespace {

using ClothGpuSlot = CClothGpuBuffers::BufferIndex;

constexpr float kClothGpuGravity = -980.0f;
// A constraint weight this close to 0 moves nothing: its passes are skipped.
constexpr float kClothGpuWeightEpsilon = 1.1920929e-5f;
constexpr uint32_t kClothGpuMaxSlots = 8;

// One constant of a pass: which handle, how many 32-bit words, and where.
struct ClothGpuConstantValue {
    uint32_t handle;
    uint32_t count;
    const void* values;
};

struct ClothGpuPassDesc {
    uint32_t kernel;
    const ClothGpuConstantValue* constants;
    uint32_t constantCount;
    const ClothGpuSlot* slots;
    uint32_t slotCount;
    uint32_t threads;
};

void ClothGpuRecordConstant(CGraphicsDevice* device, uint32_t handle, uint32_t count, const void* values)
{
    if (handle == 0)
        return;
    uint32_t* words = device->ReserveCommand(2 + count);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_CONSTANTS_CS, count);
    words[1] = handle;
    std::memcpy(words + 2, values, 4ull * count);
}

void ClothGpuRecordView(CGraphicsDevice* device, uint32_t slot, const CGpuBuffer* buffer)
{
    uint32_t* words = device->ReserveCommand(3);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_COMPUTE_UAV, slot);
    StorePointer(words + 1, buffer != nullptr ? buffer->GetUnorderedView() : nullptr);
}

// The shader (when it changes), the constants with a handle, the views in
// ascending slots, one dispatch of 64-thread groups, the views cleared in
// descending slots and the shader reset.
void ClothGpuRecordPass(CGraphicsDevice* device, const CClothGpuSolver& solver, const CClothGpuBuffers& buffers,
                        const ClothGpuPassDesc& pass)
{
    device->RecordStageProgram(kStageCompute, solver.GetKernel(pass.kernel));
    for (uint32_t c = 0; c < pass.constantCount; ++c) {
        const ClothGpuConstantValue& value = pass.constants[c];
        ClothGpuRecordConstant(device, solver.GetHandle(value.handle), value.count, value.values);
    }
    for (uint32_t slot = 0; slot < pass.slotCount; ++slot)
        ClothGpuRecordView(device, slot, buffers.GetBuffer(pass.slots[slot]));
    if (uint32_t* words = device->ReserveCommand(4); words != nullptr) {
        words[0] = MakeCommand(DL_DISPATCH, 0);
        words[1] = pass.threads / kClothGpuGroupThreads + 1;
        words[2] = 1;
        words[3] = 1;
        device->CountDrawCommand();
    }
    for (uint32_t slot = pass.slotCount; slot-- > 0;)
        ClothGpuRecordView(device, slot, nullptr);
    if (device->GetRecordedProgram(kStageCompute) != nullptr)
        device->RecordStageProgram(kStageCompute, nullptr);
}

bool ClothGpuWeightActive(float weight) { return std::fabs(weight) > kClothGpuWeightEpsilon; }

const ClothGpuSlot kClothGpuIntegrateSlots[] = {CClothGpuBuffers::kPosition, CClothGpuBuffers::kVelocity,
                                  CClothGpuBuffers::kPosition0, CClothGpuBuffers::kFixPosition,
                                  CClothGpuBuffers::kNormal,   CClothGpuBuffers::kNormal0,
                                  CClothGpuBuffers::kMatrixSet, CClothGpuBuffers::kControlPoints};
const ClothGpuSlot kClothGpuDistanceSlots[] = {CClothGpuBuffers::kPosition, CClothGpuBuffers::kDistance,
                                 CClothGpuBuffers::kResults};
const ClothGpuSlot kClothGpuDistanceApplySlotList[] = {CClothGpuBuffers::kPosition, CClothGpuBuffers::kDistanceRanges,
                                      CClothGpuBuffers::kResults, CClothGpuBuffers::kControlPoints};
const ClothGpuSlot kClothGpuBendSlots[] = {CClothGpuBuffers::kPosition, CClothGpuBuffers::kBend, CClothGpuBuffers::kResults};
const ClothGpuSlot kClothGpuBendApplySlotList[] = {CClothGpuBuffers::kPosition, CClothGpuBuffers::kBendRanges,
                                  CClothGpuBuffers::kResults, CClothGpuBuffers::kControlPoints};
const ClothGpuSlot kClothGpuTetherSlots[] = {CClothGpuBuffers::kPosition, CClothGpuBuffers::kTethers};
const ClothGpuSlot kClothGpuSurfaceSlots[] = {CClothGpuBuffers::kPosition, CClothGpuBuffers::kFixPosition,
                                CClothGpuBuffers::kNormal, CClothGpuBuffers::kNeighbours};
const ClothGpuSlot kClothGpuVelocitySlots[] = {CClothGpuBuffers::kPosition, CClothGpuBuffers::kPrevPosition,
                                 CClothGpuBuffers::kVelocity, CClothGpuBuffers::kNormal,
                                 CClothGpuBuffers::kNeighbours};

template <uint32_t C, uint32_t S>
ClothGpuPassDesc ClothGpuPass(uint32_t kernel, const ClothGpuConstantValue (&constants)[C], const ClothGpuSlot (&slots)[S],
                              uint32_t threads)
{
    static_assert(S <= kClothGpuMaxSlots, "eight views at most");
    return ClothGpuPassDesc{kernel, constants, C, slots, S, threads};
}

}  // namespace

uint32_t CClothGpuSolver::Step(float dt, CClothGpuBuffers* buffers, bool prepareOnly)
{
    if (prepareOnly)
        return PrepareStep(buffers, dt);
    RecordStep(m_device, buffers, dt);
    ClothGpuStepRecord record{};
    return buffers != nullptr && buffers->GetStepRecord(&record) ? record.parameters.ConstraintIter : 0;
}

uint32_t CClothGpuSolver::PrepareStep(CClothGpuBuffers* buffers, float dt)
{
    CClothNuno3Part* part = buffers != nullptr ? buffers->GetPart() : nullptr;
    if (part == nullptr)
        return 0;
    ClothGpuStepRecord record{};
    NativeCriticalSection* lock = part->GetLock();
    if (lock != nullptr)
        lock->Enter();
    buffers->UpdateMatrixSet();
    CClothNuno3Part::GpuRootOutput root{};
    part->UpdateRootForGpu(&root, dt);
    part->RefreshShapeRecords();
    record.parameters = part->GetParameters();
    record.wind = root.forces[5];
    record.angularVelocity = root.forces[2];
    record.delta = root.delta;
    record.nodeCount = part->GetNodeCount();
    record.partFlags = part->GetPartFlags();
    // Gravity along the world's up vector, turned into the part's root
    // space (row vector times the inverse root's 3x3).
    const float g = record.parameters.gravityScale * kClothGpuGravity;
    const Math::Vector4 up = *GetWorldUpVector();
    const Math::Matrix44& m = part->GetRootInverse();
    const float x = up.x * g;
    const float y = up.y * g;
    const float z = up.z * g;
    record.gravity = Math::Vector4{x * m.r[0].x + y * m.r[1].x + z * m.r[2].x,
                                   x * m.r[0].y + y * m.r[1].y + z * m.r[2].y,
                                   x * m.r[0].z + y * m.r[1].z + z * m.r[2].z, up.w * g};
    if (lock != nullptr)
        lock->Leave();
    buffers->SetStepRecord(record);
    return record.parameters.ConstraintIter;
}

void CClothGpuSolver::RecordStep(CGraphicsDevice* device, CClothGpuBuffers* buffers, float dt)
{
    ClothGpuStepRecord record{};
    if (device == nullptr || buffers == nullptr || !buffers->GetStepRecord(&record))
        return;
    const ClothSolverParameters& p = record.parameters;
    const uint32_t n = record.nodeCount;
    const uint32_t fixNum = buffers->GetFixNum();
    const float drag = std::clamp(1.0f - p.velocityDamping, 0.0f, 1.0f);

    const ClothGpuConstantValue integrate[] = {
        {kClothGpuHandleGravity, 4, &record.gravity},       {kClothGpuHandleExforce, 4, &record.wind},
        {kClothGpuHandleIntegrateDt, 1, &dt},               {kClothGpuHandleDrag, 1, &drag},
        {kClothGpuHandleIntegrateVertexNum, 1, &n},         {kClothGpuHandleFixNum, 1, &fixNum},
        {kClothGpuHandleL2lMatrix, 16, &record.delta},      {kClothGpuHandleAngularVel, 4, &record.angularVelocity},
    };
    ClothGpuRecordPass(device, *this, *buffers, ClothGpuPass(kClothGpuIntegrate, integrate, kClothGpuIntegrateSlots, n));

    const uint32_t distanceCount = buffers->GetDistanceCount();
    const uint32_t bendCount = buffers->GetBendCount();
    const float distanceWeight = p.reserved16[0];
    const float bendWeight = p.bendStiffness;
    const ClothGpuConstantValue distance[] = {{kClothGpuHandleDistanceNum, 1, &distanceCount},
                                              {kClothGpuHandleDistanceWeight, 1, &distanceWeight}};
    const ClothGpuConstantValue distanceApply[] = {{kClothGpuHandleDistanceApplyVertexNum, 1, &n}};
    const ClothGpuConstantValue bend[] = {{kClothGpuHandleBendNum, 1, &bendCount},
                                          {kClothGpuHandleBendWeight, 1, &bendWeight}};
    const ClothGpuConstantValue bendApply[] = {{kClothGpuHandleBendApplyVertexNum, 1, &n}};
    const bool distances = ClothGpuWeightActive(distanceWeight) && p.DistConstraintCount != 0;
    const bool bends = ClothGpuWeightActive(bendWeight) && p.BendConstraintCount != 0;
    for (uint32_t iteration = 0; iteration < p.ConstraintIter; ++iteration) {
        for (uint32_t k = 0; distances && k < p.DistConstraintCount; ++k) {
            ClothGpuRecordPass(device, *this, *buffers,
                               ClothGpuPass(kClothGpuDistance, distance, kClothGpuDistanceSlots, distanceCount));
            ClothGpuRecordPass(device, *this, *buffers,
                               ClothGpuPass(kClothGpuDistanceApply, distanceApply, kClothGpuDistanceApplySlotList, n));
        }
        for (uint32_t k = 0; bends && k < p.BendConstraintCount; ++k) {
            ClothGpuRecordPass(device, *this, *buffers, ClothGpuPass(kClothGpuBend, bend, kClothGpuBendSlots, bendCount));
            ClothGpuRecordPass(device, *this, *buffers,
                               ClothGpuPass(kClothGpuBendApply, bendApply, kClothGpuBendApplySlotList, n));
        }
    }

    if (m_fixDistanceEnabled) {
        const uint32_t tetherCount = buffers->GetTetherCount();
        const ClothGpuConstantValue tether[] = {{kClothGpuHandleTetherNum, 1, &tetherCount}};
        ClothGpuRecordPass(device, *this, *buffers,
                           ClothGpuPass(kClothGpuFixDistance, tether, kClothGpuTetherSlots, tetherCount));
    }
    if ((record.partFlags & ClothSolverFlag::kNodeRecordMode) != 0) {
        const ClothGpuConstantValue surface[] = {{kClothGpuHandleSurfaceDt, 1, &dt},
                                                 {kClothGpuHandleSurfaceVertexNum, 1, &n}};
        ClothGpuRecordPass(device, *this, *buffers, ClothGpuPass(kClothGpuSurface, surface, kClothGpuSurfaceSlots, n));
    }
    const ClothGpuConstantValue velocity[] = {{kClothGpuHandleVelocityDt, 1, &dt},
                                              {kClothGpuHandleVelocityVertexNum, 1, &n}};
    ClothGpuRecordPass(device, *this, *buffers,
                       ClothGpuPass(kClothGpuVelocityNormal, velocity, kClothGpuVelocitySlots, n));
}

}  // namespace qmgl
