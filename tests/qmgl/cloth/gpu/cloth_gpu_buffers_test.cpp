#include "qmgl/cloth/gpu/cloth_gpu_buffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../cloth_grid_rig.h"
#include "qmgl/cloth/gpu/cloth_gpu_packing.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CClothGpuBuffers;

// A device and a 4 x 4 grid part (first row fixed) side by side.
struct GpuClothRig {
    devicetest::DeviceRig device;
    clothtest::OnePart cloth{clothtest::Grid(4, 4)};
    testsupport::RecordingAllocator allocator;
    ~GpuClothRig() { EXPECT_EQ(allocator.LiveCount(), 0); }
};

template <typename T>
std::vector<T> ReadBuffer(qmgl::CGpuBuffer* buffer)
{
    uint8_t* mapped = nullptr;
    const uint64_t size = buffer->Lock(&mapped, 0);
    std::vector<T> out(size / sizeof(T));
    if (size != 0 && mapped != nullptr)
        std::memcpy(out.data(), mapped, out.size() * sizeof(T));
    buffer->Unlock();
    return out;
}

TEST(ClothGpuBuffers, NullDeviceOrPartMakesNothing)
{
    GpuClothRig rig;
    ASSERT_NE(rig.cloth.part, nullptr);
    EXPECT_EQ(CClothGpuBuffers::Create(nullptr, rig.cloth.part, &rig.allocator), nullptr);
    EXPECT_EQ(CClothGpuBuffers::Create(rig.device.device, nullptr, &rig.allocator), nullptr);
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
    EXPECT_EQ(rig.device.DeviceCalls(host::gpu::Call::CreateBuffer), 0u);
}

TEST(ClothGpuBuffers, BuildMirrorsThePartsNodesAndConstraints)
{
    GpuClothRig rig;
    qmgl::CClothNuno3Part* part = rig.cloth.part;
    ASSERT_NE(part, nullptr);
    const int32_t partReferences = part->GetReferenceCount();
    CClothGpuBuffers* gpu = CClothGpuBuffers::Create(rig.device.device, part, &rig.allocator);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(part->GetReferenceCount(), partReferences + 1);
    const uint32_t n = part->GetNodeCount();
    ASSERT_EQ(n, 16u);
    EXPECT_EQ(gpu->GetDistanceCount(), part->GetDistanceCount());
    EXPECT_EQ(gpu->GetBendCount(), part->GetBendCount());
    EXPECT_EQ(gpu->GetFixNum(), 4u);  // the first node below the fixed row
    EXPECT_EQ(gpu->GetSpareBuffer(), nullptr);

    const auto positions = ReadBuffer<Math::Vector4>(gpu->GetPositionBuffer());
    ASSERT_EQ(positions.size(), n);
    EXPECT_EQ(std::memcmp(positions.data(), part->GetPositions(), 16 * n), 0);
    for (auto index : {CClothGpuBuffers::kPosition0, CClothGpuBuffers::kPrevPosition, CClothGpuBuffers::kFixPosition})
        EXPECT_EQ(ReadBuffer<Math::Vector4>(gpu->GetBuffer(index)).size(), n);
    for (const auto& v : ReadBuffer<float>(gpu->GetBuffer(CClothGpuBuffers::kVelocity)))
        EXPECT_EQ(v, 0.0f);

    // The packed constraints are those of the packing, slot for slot.
    const uint32_t d = part->GetDistanceCount();
    ASSERT_GT(d, 0u);
    std::vector<qmgl::ClothGpuDistance> expected(d);
    std::vector<qmgl::ClothGpuSlotRange> expectedRanges(n);
    ASSERT_TRUE(qmgl::ClothGpuPackDistance(part->GetDistanceConstraints(), d, n, expected.data(),
                                           expectedRanges.data()));
    const auto packed = ReadBuffer<qmgl::ClothGpuDistance>(gpu->GetBuffer(CClothGpuBuffers::kDistance));
    ASSERT_EQ(packed.size(), d);
    EXPECT_EQ(std::memcmp(packed.data(), expected.data(), sizeof(qmgl::ClothGpuDistance) * d), 0);
    const auto ranges = ReadBuffer<qmgl::ClothGpuSlotRange>(gpu->GetBuffer(CClothGpuBuffers::kDistanceRanges));
    ASSERT_EQ(ranges.size(), n);
    EXPECT_EQ(std::memcmp(ranges.data(), expectedRanges.data(), 12 * n), 0);
    EXPECT_EQ(gpu->GetBuffer(CClothGpuBuffers::kResults)->GetSize(),
              16 * qmgl::ClothGpuResultSlots(d, part->GetBendCount()));
    EXPECT_EQ(gpu->GetBuffer(CClothGpuBuffers::kControlPoints)->GetSize(), 48u * n);
    EXPECT_EQ(gpu->GetBuffer(CClothGpuBuffers::kNeighbours)->GetSize(), 20u * n);

    gpu->ReleaseReference();
    EXPECT_EQ(part->GetReferenceCount(), partReferences);
}

TEST(ClothGpuBuffers, ReadBackCopiesThePositionsAndAFailedMapLeavesThem)
{
    GpuClothRig rig;
    qmgl::CClothNuno3Part* part = rig.cloth.part;
    ASSERT_NE(part, nullptr);
    CClothGpuBuffers* gpu = CClothGpuBuffers::Create(rig.device.device, part, &rig.allocator);
    ASSERT_NE(gpu, nullptr);
    const uint32_t n = part->GetNodeCount();
    const std::vector<Math::Vector4> original(part->GetPositions(), part->GetPositions() + n);
    for (uint32_t i = 0; i < n; ++i)
        part->GetPositions()[i] = Math::Vector4{99.0f, 99.0f, 99.0f, 1.0f};

    rig.device.hostDevice->Failures().Inject(host::gpu::Call::Map, host::gpu::kErrorDeviceRemoved);
    EXPECT_FALSE(gpu->ReadBackPositions());
    EXPECT_EQ(part->GetPositions()[5].x, 99.0f);
    rig.device.hostDevice->Failures().Clear();

    EXPECT_TRUE(gpu->ReadBackPositions());
    EXPECT_EQ(std::memcmp(part->GetPositions(), original.data(), 16 * n), 0);
    gpu->ReleaseReference();
}

TEST(ClothGpuBuffers, AFailureAtAnyBufferLeavesNoneAlive)
{
    GpuClothRig rig;
    ASSERT_NE(rig.cloth.part, nullptr);
    const int32_t partReferences = rig.cloth.part->GetReferenceCount();
    const uint64_t before = rig.device.DeviceCalls(host::gpu::Call::CreateBuffer);
    CClothGpuBuffers* whole = CClothGpuBuffers::Create(rig.device.device, rig.cloth.part, &rig.allocator);
    ASSERT_NE(whole, nullptr);
    const uint64_t made = rig.device.DeviceCalls(host::gpu::Call::CreateBuffer) - before;
    whole->ReleaseReference();
    EXPECT_EQ(made, 16u);  // all but the spare slot
    const int64_t live = rig.device.allocator.LiveCount();
    for (uint32_t k = 0; k < made; ++k) {
        rig.device.hostDevice->Failures().Inject(host::gpu::Call::CreateBuffer, host::gpu::kErrorOutOfMemory, k);
        EXPECT_EQ(CClothGpuBuffers::Create(rig.device.device, rig.cloth.part, &rig.allocator), nullptr) << k;
        rig.device.hostDevice->Failures().Clear();
        EXPECT_EQ(rig.allocator.LiveCount(), 0) << k;
        EXPECT_EQ(rig.device.allocator.LiveCount(), live) << k;
        EXPECT_EQ(rig.cloth.part->GetReferenceCount(), partReferences) << k;
    }
}

}  // namespace

namespace {

TEST(ClothGpuBuffers, FinishStepWritesNothingWhenTheReadBackFails)
{
    GpuClothRig rig;
    qmgl::CClothNuno3Part* part = rig.cloth.part;
    ASSERT_NE(part, nullptr);
    CClothGpuBuffers* gpu = CClothGpuBuffers::Create(rig.device.device, part, &rig.allocator);
    ASSERT_NE(gpu, nullptr);
    const uint32_t n = part->GetNodeCount();
    const std::vector<Math::Vector4> original(part->GetPositions(), part->GetPositions() + n);
    part->GetPositions()[7] = Math::Vector4{55.0f, 0.0f, 0.0f, 1.0f};
    Math::Matrix44 sentinel{};
    for (auto& row : sentinel.r)
        row = Math::Vector4{7.0f, 7.0f, 7.0f, 7.0f};
    std::vector<Math::Matrix44> joints(2, sentinel);
    const std::vector<Math::Matrix44> untouched = joints;

    rig.device.hostDevice->Failures().Inject(host::gpu::Call::Map, host::gpu::kErrorDeviceRemoved);
    EXPECT_FALSE(gpu->FinishStepInto(joints.data(), 2, 1.0f / 60.0f));
    rig.device.hostDevice->Failures().Clear();
    EXPECT_EQ(part->GetPositions()[7].x, 55.0f);
    for (int j = 0; j < 2; ++j)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(joints[j].r[r].x, untouched[j].r[r].x);

    EXPECT_TRUE(gpu->FinishStepInto(joints.data(), 2, 1.0f / 60.0f));
    EXPECT_EQ(part->GetPositions()[7].x, original[7].x);
    gpu->Release();
    EXPECT_FALSE(gpu->FinishStepInto(joints.data(), 2, 1.0f / 60.0f));
    gpu->ReleaseReference();
}

}  // namespace

#include "../cloth_mesh_rig.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"

namespace {

TEST(ClothGpuBuffers, MeshPartsTakeTheirControlPointsFromTheNodeRecords)
{
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator allocator;
    clothtest::MeshRig mesh;
    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(4, 1);
    for (uint32_t i = 0; i < 4; ++i) {
        qmgl::ClothNodeInfluence influence{};
        influence.weight[0] = 0.75f;
        influence.weight[1] = 0.25f;
        influence.count = 2;
        influence.joint[0] = 0;
        influence.joint[1] = 1;
        spec.influences.push_back(influence);
    }
    for (int32_t i = 0; i < 3; ++i)
        spec.distance.push_back({i, i + 1, 0, {0, 0, 0}});
    qmgl::CClothNuno3Part* part = mesh.Create(spec);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetPartFlags() & qmgl::ClothSolverFlag::kNodeRecordMode, 0u);
    CClothGpuBuffers* gpu = CClothGpuBuffers::Create(device.device, part, &allocator);
    ASSERT_NE(gpu, nullptr);
    EXPECT_EQ(gpu->GetFixNum(), 1u);
    const auto points = ReadBuffer<qmgl::ClothGpuControlPoint>(gpu->GetBuffer(CClothGpuBuffers::kControlPoints));
    ASSERT_EQ(points.size(), 4u);
    const qmgl::ClothNodeRecord* records = part->GetMeshState()->nodeRecords;
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(points[i].isFix, i == 0 ? 1u : 0u) << i;
        EXPECT_EQ(points[i].weightNum, static_cast<uint32_t>(records[i].influenceCount)) << i;
        EXPECT_EQ(points[i].weight[0], records[i].jointWeight[0]) << i;
        EXPECT_EQ(points[i].matIndex[1], records[i].joint[1]) << i;
    }
    const auto neighbours = ReadBuffer<qmgl::ClothGpuNeighbour>(gpu->GetBuffer(CClothGpuBuffers::kNeighbours));
    ASSERT_EQ(neighbours.size(), 4u);
    EXPECT_EQ(neighbours[2].z2, records[2].parent);
    EXPECT_EQ(neighbours[2].fixDistScale, records[2].weight * records[2].weight);
    gpu->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace

namespace {

TEST(ClothGpuBuffers, MatrixSetFollowsTheJointsAndAFailedMapLeavesIt)
{
    GpuClothRig rig;
    qmgl::CClothNuno3Part* part = rig.cloth.part;
    ASSERT_NE(part, nullptr);
    CClothGpuBuffers* gpu = CClothGpuBuffers::Create(rig.device.device, part, &rig.allocator);
    ASSERT_NE(gpu, nullptr);
    // The fixture's joint-link list: one record, bind identity, on joint 1.
    Math::Matrix44 moved = Math::IdentityMatrix();
    moved.r[3] = Math::Vector4{5, -2, 1, 1};
    rig.cloth.rig.attachment.joints[1] = moved;
    ASSERT_TRUE(gpu->UpdateMatrixSet());
    auto set = ReadBuffer<Math::Matrix44>(gpu->GetBuffer(CClothGpuBuffers::kMatrixSet));
    ASSERT_GE(set.size(), 1u);
    EXPECT_EQ(set[0].r[3].x, 5.0f);
    EXPECT_EQ(set[0].r[3].y, -2.0f);
    EXPECT_EQ(set[0].r[0].x, 1.0f);

    rig.cloth.rig.attachment.joints[1].r[3] = Math::Vector4{8, 0, 0, 1};
    rig.device.hostDevice->Failures().Inject(host::gpu::Call::Map, host::gpu::kErrorDeviceRemoved);
    EXPECT_FALSE(gpu->UpdateMatrixSet());
    rig.device.hostDevice->Failures().Clear();
    set = ReadBuffer<Math::Matrix44>(gpu->GetBuffer(CClothGpuBuffers::kMatrixSet));
    EXPECT_EQ(set[0].r[3].x, 5.0f);

    // The two-argument finish carries the array's length through.
    Math::Matrix44 sentinel{};
    std::vector<Math::Matrix44> joints(2, sentinel);
    EXPECT_TRUE(gpu->FinishStep({joints.data(), 2}, 1.0f / 60.0f));
    gpu->Release();
    EXPECT_FALSE(gpu->UpdateMatrixSet());
    EXPECT_FALSE(gpu->FinishStep({joints.data(), 2}, 1.0f / 60.0f));
    gpu->ReleaseReference();
}

}  // namespace
