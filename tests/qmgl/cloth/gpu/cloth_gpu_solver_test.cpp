#include "qmgl/cloth/gpu/cloth_gpu_solver.h"

#include <gtest/gtest.h>

#include "host/gpu/failure_injector.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/shader_program.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CClothGpuSolver;

TEST(ClothGpuSolver, NullDeviceMakesNothing)
{
    testsupport::RecordingAllocator allocator;
    EXPECT_EQ(CClothGpuSolver::Create(nullptr, &allocator), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(ClothGpuSolver, AFailureAtTheSeventhKernelLeavesNoShaderAlive)
{
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    // A first solver lets the device make what it keeps for its lifetime.
    CClothGpuSolver* first = CClothGpuSolver::Create(rig.device, &allocator);
    ASSERT_NE(first, nullptr);
    first->ReleaseReference();
    const int64_t deviceLive = rig.allocator.LiveCount();
    const uint64_t made = rig.DeviceCalls(host::gpu::Call::CreateComputeShader);
    rig.hostDevice->Failures().Inject(host::gpu::Call::CreateComputeShader, host::gpu::kErrorOutOfMemory, 6);
    EXPECT_EQ(CClothGpuSolver::Create(rig.device, &allocator), nullptr);
    rig.hostDevice->Failures().Clear();
    EXPECT_EQ(rig.DeviceCalls(host::gpu::Call::CreateComputeShader) - made, 7u);
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(rig.allocator.LiveCount(), deviceLive);
}

TEST(ClothGpuSolver, HandlesComeFromEachKernelsOwnConstants)
{
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    CClothGpuSolver* solver = CClothGpuSolver::Create(rig.device, &allocator);
    ASSERT_NE(solver, nullptr);
    for (uint32_t k = 0; k < qmgl::kClothGpuKernelCount; ++k)
        EXPECT_NE(solver->GetKernel(k), nullptr) << k;
    struct Case {
        uint32_t handle;
        uint32_t offset;  // ~0u: never set
    };
    const Case cases[] = {
        {qmgl::kClothGpuHandleGravity, 0},           {qmgl::kClothGpuHandleAngularVel, 112},
        {qmgl::kClothGpuHandleSpare0, ~0u},          {qmgl::kClothGpuHandleSpare1, ~0u},
        {qmgl::kClothGpuHandleVelocityDt, 0},        {qmgl::kClothGpuHandleVelocityVertexNum, 4},
        {qmgl::kClothGpuHandleDistanceWeight, 4},    {qmgl::kClothGpuHandleBendApplyVertexNum, 0},
        {qmgl::kClothGpuHandleTetherNum, 0},         {qmgl::kClothGpuHandleBoxVertexNum, 144},
        {qmgl::kClothGpuHandleCapsuleL2w, 64},       {qmgl::kClothGpuHandleSurfaceDt, 0},
        {qmgl::kClothGpuHandleSurfaceVertexNum, 4},
    };
    for (const Case& c : cases) {
        const uint32_t handle = solver->GetHandle(c.handle);
        if (c.offset == ~0u) {
            EXPECT_EQ(handle, 0u) << c.handle;
            continue;
        }
        ASSERT_NE(handle, 0u) << c.handle;
        EXPECT_EQ(qmgl::ConstantHandleOffset(handle), c.offset) << c.handle;
        EXPECT_EQ(qmgl::ConstantHandleCount(handle), 1u) << c.handle;
    }
    EXPECT_TRUE(solver->IsFixDistanceEnabled());
    solver->SetFixDistanceEnabled(false);
    EXPECT_FALSE(solver->IsFixDistanceEnabled());
    solver->Release();
    EXPECT_EQ(solver->GetKernel(0), nullptr);
    EXPECT_TRUE(solver->InitializeOrRelease());
    EXPECT_NE(solver->GetKernel(10), nullptr);
    solver->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
