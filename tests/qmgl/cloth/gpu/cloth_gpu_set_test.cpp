// A cloth set built for the GPU path: its solver-object parts get one
// buffer set each on the device, StepGpu prepares and records their steps,
// and Update reads the device's results back into the parts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../cloth_grid_rig.h"
#include "qmgl/cloth/cloth_part_kinds.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/gpu/cloth_gpu_buffers.h"
#include "qmgl/cloth/gpu/cloth_gpu_handles.h"
#include "qmgl/cloth/gpu/cloth_gpu_programs.h"
#include "qmgl/cloth/gpu/cloth_gpu_solver.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CClothSet;

constexpr float kGpuSetStep = 1.0f / 60.0f;

// A device whose display lists replay on the stand-in, a solver on it, and
// the model of one 4 x 4 grid cloth with the link of its instance.
struct GpuSetRig {
    devicetest::DeviceRig device;
    clothtest::GridRig grid{clothtest::GridModel({clothtest::Grid(4, 4)})};
    testsupport::RecordingAllocator setAllocator;
    qmgl::CClothGpuSolver* solver = nullptr;
    Math::Matrix44 joints[2];
    qmgl::ClothModelLink link;

    GpuSetRig()
    {
        qmgl::S_CONTEXT_DESC desc = devicetest::DispatcherDesc(1 << 20, 100000);
        desc.immediateMode = true;
        EXPECT_TRUE(device.device->CreateDisplayLists(desc, 4));
        solver = qmgl::CClothGpuSolver::Create(device.device, &setAllocator);
        EXPECT_NE(solver, nullptr);
        for (Math::Matrix44& m : joints)
            m = Math::IdentityMatrix();
        link.modelData = grid.model;
        link.jointMatrices = joints;
    }
    ~GpuSetRig()
    {
        devicetest::EndFrame(*device.device, 1);
        if (solver != nullptr)
            solver->ReleaseReference();
        qmgl::RegisterClothGpuPrograms(device.hostDevice.Get(), false);
        EXPECT_EQ(setAllocator.LiveCount(), 0);
    }
    CClothSet* Create(bool gpuPath, qmgl::CGraphicsDevice* handleDevice)
    {
        const qmgl::ClothPartCreators creators =
            qmgl::WithClothGpuHandles(qmgl::GetDefaultClothPartCreators(), handleDevice);
        CClothSet* set = CClothSet::Create(&link, &grid.attachment, &setAllocator, 1, false, true, gpuPath, creators);
        if (set != nullptr)
            Tune(set->GetPart(4, 0)->AsSolverPart());
        return set;
    }
    static void Tune(qmgl::CClothNuno3Part* part)
    {
        ASSERT_NE(part, nullptr);
        qmgl::ClothSolverParameters p = part->GetParameters();
        p.gravityScale = 1.0f;
        p.velocityDamping = 0.25f;
        p.reserved16[0] = 1.0f;
        p.bendStiffness = 0.5f;
        p.ConstraintIter = 2;
        p.DistConstraintCount = 1;
        p.BendConstraintCount = 1;
        part->ApplyParameters(p);
    }
    void Replay()
    {
        const uint32_t token = device.device->PlaceListMarker();
        ASSERT_NE(token, 0u);
        ASSERT_TRUE(device.device->WaitListMarker(token));
    }
};

std::vector<Math::Vector4> Positions(qmgl::CClothNuno3Part* part)
{
    return std::vector<Math::Vector4>(part->GetPositions(), part->GetPositions() + part->GetNodeCount());
}

TEST(ClothGpuSet, AGpuSetStepsOnTheDeviceAndUpdateReadsTheResultBack)
{
    GpuSetRig rig;
    CClothSet* set = rig.Create(true, rig.device.device);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetCount(CClothSet::kGpuList), 1u);
    auto* buffers = static_cast<qmgl::CClothGpuBuffers*>(set->GetEntry(CClothSet::kGpuList, 0));
    qmgl::CClothNuno3Part* part = set->GetPart(4, 0)->AsSolverPart();
    EXPECT_EQ(buffers->GetPart(), part);
    set->SetGpuSolver(rig.solver);
    set->SetModeBits(CClothSet::kModeGpu);
    const std::vector<Math::Vector4> before = Positions(part);

    set->StepGpu(kGpuSetStep, true);
    set->StepGpu(kGpuSetStep, false);
    rig.Replay();
    // Until Update reads the result back the part keeps its nodes.
    EXPECT_EQ(part->GetPositions()[15].y, before[15].y);
    set->Update(kGpuSetStep);
    // Every node fell by one step of the kernels, (g dt) drag dt: a grid
    // part has no skin records, so the device holds none of its nodes.
    const float fall = -980.0f * kGpuSetStep * 0.75f * kGpuSetStep;
    for (uint32_t i = 0; i < part->GetNodeCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(part->GetPositions()[i].x, before[i].x, 1e-3f);
        EXPECT_NEAR(part->GetPositions()[i].y, before[i].y + fall, 1e-3f);
    }
    // A second frame starts from the read-back nodes.
    set->StepGpu(kGpuSetStep, true);
    set->StepGpu(kGpuSetStep, false);
    rig.Replay();
    set->Update(kGpuSetStep);
    EXPECT_LT(part->GetPositions()[15].y, before[15].y + 2.0f * fall);
    CClothSet::Destroy(set);
}

TEST(ClothGpuSet, WithoutTheSolverOrTheModeBitNothingIsRecordedAndTheCpuSteps)
{
    GpuSetRig rig;
    CClothSet* set = rig.Create(true, rig.device.device);
    ASSERT_NE(set, nullptr);
    qmgl::CClothNuno3Part* part = set->GetPart(4, 0)->AsSolverPart();
    const uint32_t* mark = rig.device.device->GetWritePosition();
    set->SetModeBits(CClothSet::kModeGpu);
    set->StepGpu(kGpuSetStep, true);
    set->StepGpu(kGpuSetStep, false);  // no solver
    set->SetModeBits(0);
    set->SetGpuSolver(rig.solver);
    set->StepGpu(kGpuSetStep, false);  // no mode bit
    EXPECT_EQ(rig.device.device->GetWritePosition(), mark);

    // With the bit clear Update runs the part's own step; the same step of
    // a CPU-only set gives the same nodes.
    CClothSet* cpu = rig.Create(false, nullptr);
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->GetCount(CClothSet::kGpuList), 0u);
    set->Update(kGpuSetStep);
    cpu->Update(kGpuSetStep);
    const std::vector<Math::Vector4> gpuSet = Positions(part);
    const std::vector<Math::Vector4> cpuSet = Positions(cpu->GetPart(4, 0)->AsSolverPart());
    for (uint32_t i = 0; i < gpuSet.size(); ++i) {
        EXPECT_EQ(gpuSet[i].x, cpuSet[i].x) << i;
        EXPECT_EQ(gpuSet[i].y, cpuSet[i].y) << i;
    }
    CClothSet::Destroy(cpu);
    CClothSet::Destroy(set);
}

TEST(ClothGpuSet, AHandleThatCannotBeMadeFailsTheBuildAndLeavesNothing)
{
    GpuSetRig rig;
    EXPECT_EQ(rig.Create(true, nullptr), nullptr);
    // A part that is not a solver-object part gets no handle either.
    EXPECT_EQ(qmgl::CreateClothGpuHandle(nullptr, nullptr, rig.device.device), nullptr);
}

}  // namespace
