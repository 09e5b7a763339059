#include "qmgl/model/animation/pac0_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/model_object.h"
#include "support/model/pac0_writer.h"
#include "support/recording_allocator.h"

namespace pac0test {

using qmgl::CPAC0Animation;
using qmgl::S_JOINT_RECORD;
using qmgl::S_PAC0_CURSOR;
using testsupport::PAC0Key;
using testsupport::PAC0Spec;
using testsupport::PoseRecordSpec;

CPAC0Animation* Load(const std::vector<uint8_t>& bytes, qmgl::IMemoryAllocator* allocator)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return qmgl::LoadPAC0(&stream, allocator);
}

// A skeleton header of 4 joints whose ids 0-3 map to joints 3, 2, 1, -1.
struct Skeleton {
    alignas(8) uint8_t bytes[sizeof(qmgl::S_G1M_SKELETON) + 8] = {};
    Skeleton()
    {
        auto* h = reinterpret_cast<qmgl::S_G1M_SKELETON*>(bytes);
        h->jointCount = 4;
        h->idCount = 4;
        const int16_t ids[4] = {3, 2, 1, -1};
        std::memcpy(bytes + sizeof(qmgl::S_G1M_SKELETON), ids, sizeof(ids));
    }
    const qmgl::S_G1M_SKELETON* Get() const { return reinterpret_cast<const qmgl::S_G1M_SKELETON*>(bytes); }
};

// Pose p moves joint id 0 to (10 p, 0, 0) and id 1 to (0, p, 0); pose 0 is the base.
struct Library {
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<const uint8_t*> pointers;
    explicit Library(int count)
    {
        for (int p = 0; p < count; ++p) {
            const float f = static_cast<float>(p);
            blocks.push_back(testsupport::BuildPoseBlock(
                13, {PoseRecordSpec{0, {1, 1, 1}, {10 * f, 0, 0, 0}, {0, 0, 0, 1}},
                     PoseRecordSpec{1, {1, 1, 1}, {0, f, 0, 0}, {0, 0, 0, 1}},
                     PoseRecordSpec{3, {1, 1, 1}, {5, 5, 5, 0}, {0, 0, 0, 1}}}));
        }
        for (const auto& b : blocks)
            pointers.push_back(b.data());
    }
    qmgl::S_POSE_LIBRARY Get() const { return {pointers.data(), static_cast<int32_t>(pointers.size())}; }
};

PAC0Spec OneChannel(std::vector<PAC0Key> keys)
{
    PAC0Spec spec;
    spec.channels[0] = std::move(keys);
    return spec;
}

TEST(PAC0Animation, RateCodesAndTruncatedFiles)
{
    testsupport::RecordingAllocator allocator;
    struct Case {
        uint16_t rate;
        float fps;
    };
    for (const Case& c : {Case{24, 30.0f}, Case{60, 60.0f}, Case{30, 30.0f}}) {
        PAC0Spec spec = OneChannel({{1, 127, 5}, {2, 127, 5}});
        spec.rateCode = c.rate;
        spec.frames = 60;
        CPAC0Animation* a = Load(testsupport::BuildPAC0(spec), &allocator);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetFramesPerSecond(), c.fps) << c.rate;
        EXPECT_EQ(a->GetDuration(), 60.0f / c.fps) << c.rate;
        a->ReleaseReference();
    }
    PAC0Spec spec = OneChannel({{1, 127, 5}, {2, 127, 5}});
    spec.channels[2] = {{1, 10, 3}};
    const std::vector<uint8_t> bytes = testsupport::BuildPAC0(spec);
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_EQ(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(size)), &allocator), nullptr)
            << size;
        ASSERT_EQ(allocator.LiveCount(), 0) << size;
    }
    for (const char* bad : {"PAC1", "2_01"}) {
        PAC0Spec broken = spec;
        (std::string(bad) == "PAC1" ? broken.magic : broken.version) = bad;
        EXPECT_EQ(Load(testsupport::BuildPAC0(broken), &allocator), nullptr) << bad;
    }
    allocator.FailNext(1);
    EXPECT_EQ(Load(bytes, &allocator), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(PAC0Animation, CursorsStartAtKeyZeroAndStepBothWays)
{
    testsupport::RecordingAllocator allocator;
    // Keys at 30 fps: pose 1 (reader sets its duration to 0), pose 2 for 4
    // frames, pose 3 for 6 frames. Channel 1 has no keys.
    PAC0Spec spec = OneChannel({{1, 127, 9}, {2, 127, 4}, {3, 127, 6}});
    spec.channels[2] = {{2, 0, 1}};
    CPAC0Animation* a = Load(testsupport::BuildPAC0(spec), &allocator);
    ASSERT_NE(a, nullptr);
    S_PAC0_CURSOR cursors[3];
    a->InitCursors(cursors);
    EXPECT_EQ(cursors[0].key, 0);
    EXPECT_EQ(cursors[0].end, 0u);

    const Skeleton skeleton;
    const Library library(4);
    S_JOINT_RECORD joints[4] = {};
    a->SampleJoints(cursors, joints, skeleton.Get(), library.Get(), 0.0f);
    EXPECT_EQ(cursors[0].key, 0) << "time 0 stays on key 0";
    EXPECT_FLOAT_EQ(joints[3].position.x, 0.0f) << "channel 2: weight 0 keeps the base pose";
    EXPECT_FLOAT_EQ(joints[2].position.y, 0.0f);

    // Channel 0 alone from here on (channel 2's weight-0 key writes the base).
    spec.channels[2].clear();
    a->ReleaseReference();
    a = Load(testsupport::BuildPAC0(spec), &allocator);
    a->InitCursors(cursors);
    a->SampleJoints(cursors, joints, skeleton.Get(), library.Get(), 0.0f);
    EXPECT_FLOAT_EQ(joints[3].position.x, 10.0f) << "weight 127 takes key 0's pose fully";

    a->SampleJoints(cursors, joints, skeleton.Get(), library.Get(), 2.0f / 30.0f);
    EXPECT_EQ(cursors[0].key, 1);
    EXPECT_EQ(cursors[0].end, 4u);
    EXPECT_NEAR(joints[3].position.x, 10 + 10 * 0.5f, 1e-4f) << "halfway from pose 1 to pose 2";
    a->SampleJoints(cursors, joints, skeleton.Get(), library.Get(), 7.0f / 30.0f);
    EXPECT_EQ(cursors[0].key, 2);
    EXPECT_EQ(cursors[0].end, 10u);
    EXPECT_NEAR(joints[3].position.x, 20 + 10 * 0.5f, 1e-4f);
    EXPECT_NEAR(joints[2].position.y, 2.5f, 1e-5f) << "id 1 maps to joint 2";
    EXPECT_EQ(joints[1].position.x, 0.0f) << "id 3 maps to no joint; joint 1 (id 2) is in no pose";

    // Backwards steps the cursor back key by key.
    a->SampleJoints(cursors, joints, skeleton.Get(), library.Get(), 1.0f / 30.0f);
    EXPECT_EQ(cursors[0].key, 1);
    EXPECT_EQ(cursors[0].end, 4u);
    a->SampleJoints(cursors, joints, skeleton.Get(), library.Get(), 0.0f);
    EXPECT_EQ(cursors[0].key, 0);
    a->ReleaseReference();
}

TEST(PAC0Animation, PosesOutsideTheLibraryWriteNothing)
{
    testsupport::RecordingAllocator allocator;
    PAC0Spec spec = OneChannel({{1, 127, 0}, {9, 127, 2}, {2, 127, 0}});
    CPAC0Animation* a = Load(testsupport::BuildPAC0(spec), &allocator);
    ASSERT_NE(a, nullptr);
    const Skeleton skeleton;
    const Library library(3);
    S_PAC0_CURSOR cursors[3];
    a->InitCursors(cursors);
    Math::Matrix44 matrices[4];
    for (auto& m : matrices)
        m.r[3] = Math::Vector4{-1, -1, -1, -1};
    // Frame 1 blends key 0's pose 1 into key 1's pose 9, which the library lacks.
    a->SampleMatrices(cursors, matrices, skeleton.Get(), library.Get(), 1.0f / 30.0f);
    EXPECT_EQ(cursors[0].key, 1);
    EXPECT_EQ(matrices[3].r[3].x, -1.0f);
    // Past the last key (of no length): pose 2 over the base.
    a->SampleMatrices(cursors, matrices, skeleton.Get(), library.Get(), 3.0f / 30.0f);
    EXPECT_EQ(cursors[0].key, 2);
    EXPECT_EQ(matrices[3].r[3].x, 20.0f);
    EXPECT_EQ(matrices[3].r[3].w, 1.0f);
    EXPECT_EQ(matrices[3].r[0].x, 1.0f);
    // A base pose outside the library writes nothing either.
    spec.basePoses[0] = 200;
    CPAC0Animation* b = Load(testsupport::BuildPAC0(spec), &allocator);
    b->InitCursors(cursors);
    matrices[3].r[3].x = -1.0f;
    b->SampleMatrices(cursors, matrices, skeleton.Get(), library.Get(), 0.0f);
    EXPECT_EQ(matrices[3].r[3].x, -1.0f);
    b->ReleaseReference();
    a->ReleaseReference();
}

TEST(PAC0Animation, ScaledPosesWriteScaleIntoMatricesAndRecords)
{
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> base = testsupport::BuildPoseBlock(12, {PoseRecordSpec{0, {1, 1, 1}, {0, 0, 0, 1}}});
    const std::vector<uint8_t> big = testsupport::BuildPoseBlock(12, {PoseRecordSpec{0, {3, 3, 3}, {4, 0, 0, 1}}});
    const uint8_t* poses[] = {base.data(), big.data()};
    CPAC0Animation* a = Load(testsupport::BuildPAC0(OneChannel({{1, 127, 1}, {1, 127, 1}})), &allocator);
    ASSERT_NE(a, nullptr);
    const Skeleton skeleton;
    S_PAC0_CURSOR cursors[3];
    a->InitCursors(cursors);
    Math::Matrix44 matrices[4] = {};
    a->SampleMatrices(cursors, matrices, skeleton.Get(), {poses, 2}, 0.0f);
    EXPECT_FLOAT_EQ(matrices[3].r[0].x, 3.0f);
    EXPECT_FLOAT_EQ(matrices[3].r[3].x, 4.0f);
    S_JOINT_RECORD records[4] = {};
    records[3].scale.w = 42.0f;
    a->SampleJoints(cursors, records, skeleton.Get(), {poses, 2}, 0.0f);
    EXPECT_FLOAT_EQ(records[3].scale.y, 3.0f);
    EXPECT_EQ(records[3].scale.w, 42.0f) << "the fourth word stays";
    a->ReleaseReference();
}

TEST(PAC0Animation, ExpressiveModelObjectsHoldAClipWithItsCursors)
{
    testsupport::RecordingAllocator allocator;
    CPAC0Animation* a = Load(testsupport::BuildPAC0(OneChannel({{1, 127, 7}, {2, 127, 3}})), &allocator);
    ASSERT_NE(a, nullptr);
    qmgl::CExpressiveModelObject object;
    object.GetPoseCursors()[0] = S_PAC0_CURSOR{5, 99};
    object.SetPoseAnimation(a);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    EXPECT_EQ(object.GetPoseCursors()[0].key, 0);
    EXPECT_EQ(object.GetPoseCursors()[0].end, 0u);
    object.ReleaseResources();
    EXPECT_EQ(object.GetPoseAnimation(), nullptr);
    EXPECT_EQ(a->GetReferenceCount(), 1);
    a->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace pac0test
