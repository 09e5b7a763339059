#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "../cloth_grid_rig.h"
#include "../cloth_mesh_rig.h"
#include "qmgl/cloth/gpu/cloth_gpu_buffers.h"
#include "qmgl/cloth/gpu/cloth_gpu_programs.h"
#include "qmgl/cloth/gpu/cloth_gpu_solver.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/shader_program.h"
#include "support/device/display_list_decoder.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CClothGpuBuffers;
using qmgl::CClothGpuSolver;
using testsupport::DecodedCommand;

// A device with display lists, a solver on it and a buffer set per part.
// With `immediate` the lists replay on the stand-in at each fence, where the
// kernels' C++ forms run.
struct StepRig {
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator allocator;
    CClothGpuSolver* solver = nullptr;
    std::vector<CClothGpuBuffers*> sets;
    const uint32_t* mark = nullptr;

    explicit StepRig(bool immediate = false)
    {
        qmgl::S_CONTEXT_DESC desc = devicetest::DispatcherDesc(1 << 20, 100000);
        desc.immediateMode = immediate;
        EXPECT_TRUE(device.device->CreateDisplayLists(desc, 4));
        solver = CClothGpuSolver::Create(device.device, &allocator);
        EXPECT_NE(solver, nullptr);
        mark = device.device->GetWritePosition();
    }
    ~StepRig()
    {
        // What was recorded runs before the kernels and buffers go.
        Flush();
        for (CClothGpuBuffers* set : sets)
            set->ReleaseReference();
        if (solver != nullptr)
            solver->ReleaseReference();
        qmgl::RegisterClothGpuPrograms(device.hostDevice.Get(), false);
    }
    CClothGpuBuffers* Buffers(qmgl::CClothNuno3Part* part)
    {
        CClothGpuBuffers* set = CClothGpuBuffers::Create(device.device, part, &allocator);
        EXPECT_NE(set, nullptr);
        if (set != nullptr)
            sets.push_back(set);
        return set;
    }
    // Ends the frame: everything recorded runs.
    void Flush()
    {
        devicetest::EndFrame(*device.device, ++frame % 4);
        mark = device.device->GetWritePosition();
    }
    uint32_t frame = 0;
    std::vector<DecodedCommand> Take()
    {
        const uint32_t* end = device.device->GetWritePosition();
        std::vector<DecodedCommand> commands = testsupport::DecodeDisplayList(mark, end);
        mark = end;
        return commands;
    }
    void Replay()
    {
        const uint32_t token = device.device->PlaceListMarker();
        ASSERT_NE(token, 0u);
        ASSERT_TRUE(device.device->WaitListMarker(token));
    }
    // The kernels whose shader a stream selects, in order.
    std::vector<uint32_t> Kernels(const std::vector<DecodedCommand>& commands) const
    {
        std::vector<uint32_t> kernels;
        for (const DecodedCommand& c : commands) {
            if (c.opcode != qmgl::DL_SET_COMPUTE_SHADER || c.Program() == nullptr)
                continue;
            uint32_t k = 0;
            while (k < qmgl::kClothGpuKernelCount && solver->GetKernel(k) != c.Program())
                ++k;
            kernels.push_back(k);
        }
        return kernels;
    }
};

void Tune(qmgl::CClothNuno3Part* part, uint8_t iterations, uint8_t distanceRepeats, uint8_t bendRepeats,
          float distanceWeight, float bendWeight)
{
    qmgl::ClothSolverParameters p = part->GetParameters();
    p.gravityScale = 1.0f;
    p.velocityDamping = 0.25f;
    p.reserved16[0] = distanceWeight;
    p.bendStiffness = bendWeight;
    p.ConstraintIter = iterations;
    p.DistConstraintCount = distanceRepeats;
    p.BendConstraintCount = bendRepeats;
    part->ApplyParameters(p);
}

std::vector<uint32_t> Words(const void* data, size_t count)
{
    std::vector<uint32_t> words(count);
    std::memcpy(words.data(), data, 4 * count);
    return words;
}

// The expected commands of one pass.
struct StreamBuilder {
    const CClothGpuSolver& solver;
    const CClothGpuBuffers& buffers;
    std::vector<DecodedCommand> commands;

    void Pass(uint32_t kernel, std::vector<std::pair<uint32_t, std::vector<uint32_t>>> constants,
              std::vector<CClothGpuBuffers::BufferIndex> slots, uint32_t groups)
    {
        commands.push_back(testsupport::ExpectProgram(qmgl::DL_SET_COMPUTE_SHADER, solver.GetKernel(kernel)));
        for (auto& [handle, values] : constants)
            commands.push_back(testsupport::ExpectInlineConstants(qmgl::DL_SET_CONSTANTS_CS, solver.GetHandle(handle),
                                                                  values));
        for (uint32_t s = 0; s < slots.size(); ++s)
            commands.push_back(View(s, buffers.GetBuffer(slots[s])->GetUnorderedView()));
        DecodedCommand dispatch;
        dispatch.opcode = qmgl::DL_DISPATCH;
        dispatch.payload = {groups, 1, 1};
        commands.push_back(dispatch);
        for (uint32_t s = static_cast<uint32_t>(slots.size()); s-- > 0;)
            commands.push_back(View(s, nullptr));
        commands.push_back(testsupport::ExpectProgram(qmgl::DL_SET_COMPUTE_SHADER, nullptr));
    }
    static DecodedCommand View(uint32_t slot, const void* view)
    {
        DecodedCommand c;
        c.opcode = qmgl::DL_SET_COMPUTE_UAV;
        c.argument = slot;
        c.payload.resize(2);
        qmgl::StorePointer(c.payload.data(), view);
        return c;
    }
};

uint32_t FloatBits(float f) { return qmgl::FloatWord(f); }

TEST(ClothGpuStep, GoldenStreamOfAMeshPart)
{
    clothtest::MeshRig mesh;  // outlives the buffer sets, which hold its part
    StepRig rig;
    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(5, 1);
    for (int32_t i = 0; i < 4; ++i)
        spec.distance.push_back({i, i + 1, 0, {0, 0, 0}});
    spec.bend.push_back({0, 0, 1, 0, 2, {0, 0, 0}});
    spec.bend.push_back({1, 0, 2, 0, 3, {0, 0, 0}});
    qmgl::CClothNuno3Part* part = mesh.Create(spec);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetPartFlags() & qmgl::ClothSolverFlag::kNodeRecordMode, 0u);
    Tune(part, 2, 2, 1, 0.5f, 0.25f);
    CClothGpuBuffers* set = rig.Buffers(part);
    ASSERT_NE(set, nullptr);
    const float dt = 1.0f / 60.0f;

    rig.Take();
    EXPECT_EQ(rig.solver->Step(dt, set, false), 0u) << "nothing prepared yet";
    EXPECT_TRUE(rig.Take().empty());
    EXPECT_EQ(rig.solver->Step(dt, set, true), 2u);
    EXPECT_TRUE(rig.Take().empty()) << "preparing records nothing";

    qmgl::ClothGpuStepRecord record{};
    ASSERT_TRUE(set->GetStepRecord(&record));
    EXPECT_EQ(record.nodeCount, 5u);
    // Gravity: -980 along world up, turned by the inverse root's 3x3.
    const Math::Matrix44& inv = part->GetRootInverse();
    for (int c = 0; c < 3; ++c) {
        const float expected = -980.0f * (&inv.r[1].x)[c];
        EXPECT_NEAR((&record.gravity.x)[c], expected, 1e-3f) << c;
    }

    const int32_t countdown = rig.device.device->GetDrawCountdown();
    rig.solver->Step(dt, set, false);
    const std::vector<DecodedCommand> got = rig.Take();

    const uint32_t n = 5, fixNum = set->GetFixNum();
    const uint32_t d = set->GetDistanceCount(), b = set->GetBendCount(), t = set->GetTetherCount();
    ASSERT_EQ(d, 4u);
    ASSERT_EQ(b, 2u);
    using B = CClothGpuBuffers;
    StreamBuilder s{*rig.solver, *set, {}};
    s.Pass(qmgl::kClothGpuIntegrate,
           {{qmgl::kClothGpuHandleGravity, Words(&record.gravity, 4)},
            {qmgl::kClothGpuHandleExforce, Words(&record.wind, 4)},
            {qmgl::kClothGpuHandleIntegrateDt, {FloatBits(dt)}},
            {qmgl::kClothGpuHandleDrag, {FloatBits(0.75f)}},
            {qmgl::kClothGpuHandleIntegrateVertexNum, {n}},
            {qmgl::kClothGpuHandleFixNum, {fixNum}},
            {qmgl::kClothGpuHandleL2lMatrix, Words(&record.delta, 16)},
            {qmgl::kClothGpuHandleAngularVel, Words(&record.angularVelocity, 4)}},
           {B::kPosition, B::kVelocity, B::kPosition0, B::kFixPosition, B::kNormal, B::kNormal0, B::kMatrixSet,
            B::kControlPoints},
           1);
    for (int iteration = 0; iteration < 2; ++iteration) {
        for (int k = 0; k < 2; ++k) {
            s.Pass(qmgl::kClothGpuDistance,
                   {{qmgl::kClothGpuHandleDistanceNum, {d}}, {qmgl::kClothGpuHandleDistanceWeight, {FloatBits(0.5f)}}},
                   {B::kPosition, B::kDistance, B::kResults}, 1);
            s.Pass(qmgl::kClothGpuDistanceApply, {{qmgl::kClothGpuHandleDistanceApplyVertexNum, {n}}},
                   {B::kPosition, B::kDistanceRanges, B::kResults, B::kControlPoints}, 1);
        }
        s.Pass(qmgl::kClothGpuBend,
               {{qmgl::kClothGpuHandleBendNum, {b}}, {qmgl::kClothGpuHandleBendWeight, {FloatBits(0.25f)}}},
               {B::kPosition, B::kBend, B::kResults}, 1);
        s.Pass(qmgl::kClothGpuBendApply, {{qmgl::kClothGpuHandleBendApplyVertexNum, {n}}},
               {B::kPosition, B::kBendRanges, B::kResults, B::kControlPoints}, 1);
    }
    s.Pass(qmgl::kClothGpuFixDistance, {{qmgl::kClothGpuHandleTetherNum, {t}}}, {B::kPosition, B::kTethers}, 1);
    s.Pass(qmgl::kClothGpuSurface,
           {{qmgl::kClothGpuHandleSurfaceDt, {FloatBits(dt)}}, {qmgl::kClothGpuHandleSurfaceVertexNum, {n}}},
           {B::kPosition, B::kFixPosition, B::kNormal, B::kNeighbours}, 1);
    s.Pass(qmgl::kClothGpuVelocityNormal,
           {{qmgl::kClothGpuHandleVelocityDt, {FloatBits(dt)}}, {qmgl::kClothGpuHandleVelocityVertexNum, {n}}},
           {B::kPosition, B::kPrevPosition, B::kVelocity, B::kNormal, B::kNeighbours}, 1);
    ASSERT_EQ(got.size(), s.commands.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], s.commands[i]) << "command " << i;
    // 1 + 2 x (2 x 2 + 2) + 3 dispatches, each counted toward the submission.
    EXPECT_EQ(countdown - rig.device.device->GetDrawCountdown(), 16);

    // The velocity pass's constants land at kernel 2's own offsets.
    const std::vector<DecodedCommand> constants = testsupport::CommandsWithOpcode(got, qmgl::DL_SET_CONSTANTS_CS);
    ASSERT_GE(constants.size(), 2u);
    EXPECT_EQ(constants[constants.size() - 2].ByteOffset(), 0u);
    EXPECT_EQ(constants.back().ByteOffset(), 4u);
}

TEST(ClothGpuStep, PassesFollowTheIterationCountsWeightsAndPartKind)
{
    clothtest::MeshRig mesh;
    clothtest::OnePart grid{clothtest::Grid(3, 3)};
    StepRig rig;
    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(4, 1);
    for (int32_t i = 0; i < 3; ++i)
        spec.distance.push_back({i, i + 1, 0, {0, 0, 0}});
    qmgl::CClothNuno3Part* meshPart = mesh.Create(spec);
    ASSERT_NE(meshPart, nullptr);
    ASSERT_NE(grid.part, nullptr);
    CClothGpuBuffers* meshSet = rig.Buffers(meshPart);
    CClothGpuBuffers* gridSet = rig.Buffers(grid.part);
    ASSERT_NE(meshSet, nullptr);
    ASSERT_NE(gridSet, nullptr);

    enum : uint32_t {
        I = qmgl::kClothGpuIntegrate,
        V = qmgl::kClothGpuVelocityNormal,
        D = qmgl::kClothGpuDistance,
        DA = qmgl::kClothGpuDistanceApply,
        B = qmgl::kClothGpuBend,
        BA = qmgl::kClothGpuBendApply,
        T = qmgl::kClothGpuFixDistance,
        S = qmgl::kClothGpuSurface,
    };
    struct Case {
        const char* name;
        bool mesh;
        bool tethers;
        uint8_t iterations, distanceRepeats, bendRepeats;
        float distanceWeight, bendWeight;
        std::vector<uint32_t> kernels;
    };
    const Case cases[] = {
        {"no iterations", true, true, 0, 2, 1, 0.5f, 0.5f, {I, T, S, V}},
        {"no iterations, no tethers", true, false, 0, 2, 1, 0.5f, 0.5f, {I, S, V}},
        {"grid part: no surface pass", false, true, 1, 1, 1, 0.5f, 0.5f, {I, D, DA, B, BA, T, V}},
        {"distance weight 0", true, true, 2, 1, 1, 0.0f, 0.5f, {I, B, BA, B, BA, T, S, V}},
        {"distance weight within the dead band", false, true, 1, 1, 1, 1.0e-5f, 0.5f, {I, B, BA, T, V}},
        {"negative weight beyond it", false, true, 1, 1, 0, -2.0e-5f, 0.5f, {I, D, DA, T, V}},
        {"bend weight 0, two distance repeats", false, true, 1, 2, 3, 1.0f, 0.0f, {I, D, DA, D, DA, T, V}},
    };
    const float dt = 1.0f / 30.0f;
    for (const Case& c : cases) {
        qmgl::CClothNuno3Part* part = c.mesh ? meshPart : grid.part;
        CClothGpuBuffers* set = c.mesh ? meshSet : gridSet;
        Tune(part, c.iterations, c.distanceRepeats, c.bendRepeats, c.distanceWeight, c.bendWeight);
        rig.solver->SetFixDistanceEnabled(c.tethers);
        EXPECT_EQ(rig.solver->Step(dt, set, true), c.iterations) << c.name;
        rig.Take();
        rig.solver->Step(dt, set, false);
        EXPECT_EQ(rig.Kernels(rig.Take()), c.kernels) << c.name;
    }
}

TEST(ClothGpuStep, ThreadGroupsHoldSixtyFourNodes)
{
    StepRig rig;
    struct Case {
        int w, h;
        uint32_t groups;
    };
    for (const Case& c : {Case{8, 8, 2u}, Case{9, 7, 1u}, Case{1, 2, 1u}}) {
        clothtest::OnePart grid{clothtest::Grid(c.w, c.h)};
        ASSERT_NE(grid.part, nullptr);
        CClothGpuBuffers* set = CClothGpuBuffers::Create(rig.device.device, grid.part, &rig.allocator);
        ASSERT_NE(set, nullptr);
        rig.solver->Step(0.01f, set, true);
        rig.Take();
        rig.solver->Step(0.01f, set, false);
        const auto dispatches = testsupport::CommandsWithOpcode(rig.Take(), qmgl::DL_DISPATCH);
        ASSERT_FALSE(dispatches.empty());
        EXPECT_EQ(dispatches.front().payload, (std::vector<uint32_t>{c.groups, 1, 1})) << c.w * c.h;
        EXPECT_EQ(dispatches.back().payload, (std::vector<uint32_t>{c.groups, 1, 1})) << c.w * c.h;
        rig.Flush();
        set->ReleaseReference();
    }
}

// A grid part stepped on the stand-in: the positions the kernels computed
// come back into the part.
TEST(ClothGpuStep, AStepThenFinishStepWritesTheKernelResultsIntoThePart)
{
    clothtest::OnePart grid{clothtest::Grid(4, 4)};
    StepRig rig(true);
    qmgl::CClothNuno3Part* part = grid.part;
    ASSERT_NE(part, nullptr);
    Tune(part, 2, 1, 1, 1.0f, 0.5f);
    CClothGpuBuffers* set = rig.Buffers(part);
    ASSERT_NE(set, nullptr);
    const uint32_t n = part->GetNodeCount();
    const std::vector<Math::Vector4> before(part->GetPositions(), part->GetPositions() + n);
    const float dt = 1.0f / 60.0f;

    rig.solver->Step(dt, set, true);
    rig.solver->Step(dt, set, false);
    rig.Replay();
    std::vector<Math::Vector4> computed(n);
    {
        uint8_t* mapped = nullptr;
        const uint64_t size = set->GetPositionBuffer()->Lock(&mapped, 0);
        ASSERT_GE(size, 16ull * n);
        std::memcpy(computed.data(), mapped, 16ull * n);
        set->GetPositionBuffer()->Unlock();
    }
    // Everything fell by the same step: (g dt) drag dt.
    const float fall = -980.0f * dt * 0.75f * dt;
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(computed[i].x, before[i].x, 1e-3f) << i;
        EXPECT_NEAR(computed[i].y, before[i].y + fall, 1e-3f) << i;
    }

    // A failed map: nothing changes and the failure is reported.
    rig.device.hostDevice->Failures().Inject(host::gpu::Call::Map, host::gpu::kErrorDeviceRemoved);
    EXPECT_FALSE(set->FinishStep(qmgl::ClothGpuJointArray{nullptr, 0}, dt));
    rig.device.hostDevice->Failures().Clear();
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(part->GetPositions()[i].y, before[i].y) << i;

    EXPECT_TRUE(set->FinishStepInto(nullptr, 0, dt));
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_NEAR(part->GetPositions()[i].y, computed[i].y, 1e-4f) << i;
}

// The owner thread prepares while the render side records, replays and
// reads back: the recorder reads only the step record and the buffers, and
// the read-back takes the part's lock. Each preparation moves the joint the
// part's joint-link list skins by, so the matrix set is rewritten while the
// step before it replays on the dispatcher thread; both reach the buffer's
// bytes only through the stand-in's immediate context, which serialises
// them (the run is clean under ThreadSanitizer).
void PrepareAndRecordOnTwoThreads(StepRig& rig, clothtest::ScriptedAttachment& attachment,
                                  qmgl::CClothNuno3Part* part)
{
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetLock(), nullptr);
    const qmgl::S_G1M_JOINT_MAP* list = qmgl::ClothJointLinkList(part->GetModelData(), part->GetJointLinkList());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);  // one record, bind identity, on joint 1
    Tune(part, 1, 1, 1, 1.0f, 0.5f);
    CClothGpuBuffers* set = rig.Buffers(part);
    ASSERT_NE(set, nullptr);
    constexpr int kFrames = 4000;
    constexpr int kJointPlaces = 7;  // the joint cycles through x = 0 .. 6
    const float dt = 1.0f / 60.0f;
    // Made before the threads start; the update thread only rewrites it,
    // under the part's lock, as the read-back may read the attachment.
    attachment.joints[1] = Math::IdentityMatrix();

    // The render side may run at most one frame behind the update side.
    std::mutex lock;
    std::condition_variable changed;
    int prepared = 0;
    int finished = 0;
    std::thread update([&] {
        for (int frame = 0; frame < kFrames; ++frame) {
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return frame - finished <= 1; });
            }
            part->GetLock()->Enter();
            attachment.joints[1].r[3].x = static_cast<float>(frame % kJointPlaces);
            part->GetLock()->Leave();
            rig.solver->Step(dt, set, true);
            {
                std::lock_guard<std::mutex> hold(lock);
                ++prepared;
            }
            changed.notify_all();
        }
    });
    int failures = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return prepared > frame; });
        }
        rig.solver->Step(dt, set, false);
        rig.Replay();
        if (!set->FinishStepInto(nullptr, 0, dt))
            ++failures;
        {
            std::lock_guard<std::mutex> hold(lock);
            ++finished;
        }
        changed.notify_all();
    }
    update.join();
    EXPECT_EQ(failures, 0);
    for (uint32_t i = 0; i < part->GetNodeCount(); ++i)
        EXPECT_TRUE(std::isfinite(part->GetPositions()[i].y)) << i;
    // The matrix set holds the last preparation's joint.
    qmgl::CGpuBuffer* matrices = set->GetBuffer(CClothGpuBuffers::kMatrixSet);
    uint8_t* mapped = nullptr;
    ASSERT_GE(matrices->Lock(&mapped, qmgl::kLockRead), sizeof(Math::Matrix44));
    Math::Matrix44 first;
    std::memcpy(&first, mapped, sizeof(first));
    matrices->Unlock();
    EXPECT_EQ(first.r[3].x, static_cast<float>((kFrames - 1) % kJointPlaces));
}

TEST(ClothGpuStep, PreparingAndRecordingOnTwoThreads)
{
    {
        clothtest::OnePart grid{clothtest::Grid(4, 4), true};
        StepRig rig(true);
        PrepareAndRecordOnTwoThreads(rig, grid.rig.attachment, grid.part);
    }
    clothtest::MeshRig mesh;  // outlives the buffer set, which holds its part
    StepRig rig(true);
    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(6, 1);
    for (int32_t i = 0; i < 5; ++i)
        spec.distance.push_back({i, i + 1, 0, {0, 0, 0}});
    spec.bend.push_back({0, 0, 1, 0, 2, {0, 0, 0}});
    spec.jointLinkList = 0;
    PrepareAndRecordOnTwoThreads(rig, mesh.rig.attachment, mesh.Create(spec, true));
}

}  // namespace
