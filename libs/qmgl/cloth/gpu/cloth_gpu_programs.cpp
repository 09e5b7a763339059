#include "qmgl/cloth/gpu/cloth_gpu_programs.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/gpu/context/bound_state.h"
#include "host/gpu/shader/cpu_program.h"
#include "host/gpu/device.h"
#include "qmgl/cloth/gpu/cloth_gpu_kernels.h"
#include "qmgl/cloth/gpu/cloth_gpu_packing.h"
#include "qmgl/cloth/gpu/cloth_gpu_shaders.h"

namespace qmgl {
namespace {

// The bytes an unordered view reaches: its range, cut to its resource.
struct ClothGpuSpan {
    uint8_t* data = nullptr;
    uint64_t size = 0;

    // The span as `count` records of T; none when the bytes are not aligned
    // for T.
    template <typename T>
    T* As(uint64_t* count) const
    {
        *count = 0;
        if (data == nullptr || reinterpret_cast<uintptr_t>(data) % alignof(T) != 0)
            return nullptr;
        *count = size / sizeof(T);
        return reinterpret_cast<T*>(data);
    }
    ClothGpuVectors Vectors() const
    {
        ClothGpuVectors out{};
        out.data = As<Math::Vector4>(&out.count);
        return out;
    }
};

ClothGpuSpan ClothGpuView(const host::gpu::BoundState& state, uint32_t slot)
{
    ClothGpuSpan span;
    const host::gpu::UnorderedAccessView* view = state.computeUavs[slot].Get();
    if (view == nullptr || view->ResourcePointer() == nullptr)
        return span;
    host::gpu::Resource* resource = view->ResourcePointer();
    const uint64_t first = view->Range().firstByte;
    const uint64_t total = resource->GetByteSize();
    if (first > total)
        return span;
    span.data = resource->GetData() + first;
    span.size = total - first;
    if (view->Range().byteCount != 0)
        span.size = std::min(span.size, view->Range().byteCount);
    return span;
}

// Copies "$Globals" into `out`; false when it is missing or short.
template <typename T>
bool ClothGpuGlobals(const host::gpu::BoundState& state, T* out)
{
    const host::gpu::Buffer* buffer = state.Stage(host::gpu::ShaderStage::Compute).constantBuffers[0].Get();
    if (buffer == nullptr || buffer->GetByteSize() < sizeof(T) || buffer->GetData() == nullptr)
        return false;
    std::memcpy(out, buffer->GetData(), sizeof(T));
    return true;
}

// The count a kernel runs: the constants' count, cut to the threads the
// dispatch launched.
uint32_t ClothGpuLaunched(uint32_t count, const host::gpu::DrawArguments& arguments)
{
    const uint64_t threads = uint64_t{arguments.groupCount[0]} * kClothGpuGroupThreads *
                             std::max(arguments.groupCount[1], 1u) * std::max(arguments.groupCount[2], 1u);
    if (arguments.groupCount[0] == 0 || arguments.groupCount[1] == 0 || arguments.groupCount[2] == 0)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(count, threads));
}

struct ClothGpuCountWeight {
    uint32_t count;
    float weight;
    uint32_t pad[2];
};

struct ClothGpuTimeCount {
    float dt;
    uint32_t vertexNum;
    uint32_t pad[2];
};

void RunClothIntegrate(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    ClothGpuIntegrateConstants k{};
    if (!ClothGpuGlobals(state, &k))
        return;
    k.vertexNum = ClothGpuLaunched(k.vertexNum, arguments);
    ClothGpuIntegrateBuffers b{};
    b.positions = ClothGpuView(state, 0).Vectors();
    b.velocities = ClothGpuView(state, 1).Vectors();
    b.position0 = ClothGpuView(state, 2).Vectors();
    b.fixPositions = ClothGpuView(state, 3).Vectors();
    b.normals = ClothGpuView(state, 4).Vectors();
    b.normal0 = ClothGpuView(state, 5).Vectors();
    b.matrices = ClothGpuView(state, 6).As<Math::Matrix44>(&b.matrixCount);
    b.points = ClothGpuView(state, 7).As<ClothGpuControlPoint>(&b.pointCount);
    ClothGpuIntegrateKernel(k, b);
}

void RunClothVelocityNormal(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    ClothGpuTimeCount k{};
    if (!ClothGpuGlobals(state, &k))
        return;
    uint64_t neighbourCount = 0;
    const ClothGpuNeighbour* neighbours = ClothGpuView(state, 4).As<ClothGpuNeighbour>(&neighbourCount);
    ClothGpuVelocityNormalKernel(ClothGpuLaunched(k.vertexNum, arguments), k.dt, ClothGpuView(state, 0).Vectors(),
                                 ClothGpuView(state, 1).Vectors(), ClothGpuView(state, 2).Vectors(),
                                 ClothGpuView(state, 3).Vectors(), neighbours, neighbourCount);
}

void RunClothDistance(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    ClothGpuCountWeight k{};
    if (!ClothGpuGlobals(state, &k))
        return;
    uint64_t count = 0;
    const ClothGpuDistance* constraints = ClothGpuView(state, 1).As<ClothGpuDistance>(&count);
    ClothGpuDistanceKernel(ClothGpuLaunched(k.count, arguments), k.weight, ClothGpuView(state, 0).Vectors(),
                           constraints, count, ClothGpuView(state, 2).Vectors());
}

void RunClothBend(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    ClothGpuCountWeight k{};
    if (!ClothGpuGlobals(state, &k))
        return;
    uint64_t count = 0;
    const ClothGpuBend* constraints = ClothGpuView(state, 1).As<ClothGpuBend>(&count);
    ClothGpuBendKernel(ClothGpuLaunched(k.count, arguments), k.weight, ClothGpuView(state, 0).Vectors(), constraints,
                       count, ClothGpuView(state, 2).Vectors());
}

void RunClothApply(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, uint32_t maxSlots)
{
    ClothGpuCountWeight k{};
    if (!ClothGpuGlobals(state, &k))
        return;
    uint64_t rangeCount = 0, pointCount = 0;
    const ClothGpuSlotRange* ranges = ClothGpuView(state, 1).As<ClothGpuSlotRange>(&rangeCount);
    const ClothGpuControlPoint* points = ClothGpuView(state, 3).As<ClothGpuControlPoint>(&pointCount);
    ClothGpuApplyKernel(ClothGpuLaunched(k.count, arguments), maxSlots, ClothGpuView(state, 0).Vectors(), ranges,
                        rangeCount, ClothGpuView(state, 2).Vectors(), points, pointCount);
}

void RunClothDistanceApply(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    RunClothApply(state, arguments, kClothGpuDistanceApplySlots);
}

void RunClothBendApply(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    RunClothApply(state, arguments, kClothGpuBendApplySlots);
}

void RunClothFixDistance(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    ClothGpuCountWeight k{};
    if (!ClothGpuGlobals(state, &k))
        return;
    uint64_t count = 0;
    const ClothGpuTether* tethers = ClothGpuView(state, 1).As<ClothGpuTether>(&count);
    ClothGpuTetherKernel(ClothGpuLaunched(k.count, arguments), ClothGpuView(state, 0).Vectors(), tethers, count);
}

using ClothGpuShapeKernel = void (*)(const ClothGpuShapeConstants&, ClothGpuVectors, const ClothGpuControlPoint*,
                                     uint64_t);

void RunClothShape(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments,
                   ClothGpuShapeKernel kernel)
{
    ClothGpuShapeConstants k{};
    if (!ClothGpuGlobals(state, &k))
        return;
    k.vertexNum = ClothGpuLaunched(k.vertexNum, arguments);
    uint64_t pointCount = 0;
    const ClothGpuControlPoint* points = ClothGpuView(state, 1).As<ClothGpuControlPoint>(&pointCount);
    kernel(k, ClothGpuView(state, 0).Vectors(), points, pointCount);
}

void RunClothSphere(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    RunClothShape(state, arguments, &ClothGpuSphereKernel);
}

void RunClothCapsule(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    RunClothShape(state, arguments, &ClothGpuCapsuleKernel);
}

void RunClothBox(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    RunClothShape(state, arguments, &ClothGpuBoxKernel);
}

void RunClothSurface(const host::gpu::BoundState& state, const host::gpu::DrawArguments& arguments, void*)
{
    ClothGpuTimeCount k{};
    if (!ClothGpuGlobals(state, &k))
        return;
    uint64_t neighbourCount = 0;
    const ClothGpuNeighbour* neighbours = ClothGpuView(state, 3).As<ClothGpuNeighbour>(&neighbourCount);
    ClothGpuSurfaceKernel(ClothGpuLaunched(k.vertexNum, arguments), ClothGpuView(state, 0).Vectors(),
                          ClothGpuView(state, 1).Vectors(), neighbours, neighbourCount);
}

const host::gpu::CpuProgram kClothGpuPrograms[kClothGpuKernelCount] = {
    &RunClothIntegrate, &RunClothVelocityNormal, &RunClothDistance, &RunClothDistanceApply,
    &RunClothBend,      &RunClothBendApply,      &RunClothFixDistance, &RunClothSphere,
    &RunClothCapsule,   &RunClothBox,            &RunClothSurface,
};

}  // namespace

uint64_t ClothGpuKernelHash(uint32_t kernel)
{
    const S_SHADER_BYTECODE bytecode = GetClothGpuShaderBytecode(kernel);
    return bytecode.bytes != nullptr ? host::gpu::HashShaderBytecode(bytecode.bytes, bytecode.size) : 0;
}

void RegisterClothGpuPrograms(host::gpu::Device* device, bool install)
{
    if (device == nullptr)
        return;
    for (uint32_t kernel = 0; kernel < kClothGpuKernelCount; ++kernel)
        device->RegisterCpuProgram(ClothGpuKernelHash(kernel), install ? kClothGpuPrograms[kernel] : nullptr,
                                   nullptr);
}

}  // namespace qmgl
