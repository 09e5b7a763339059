#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose_buffer.h"
#include "support/model/g1a_writer.h"
#include "support/model/g2a_writer.h"
#include "support/recording_allocator.h"
#include "support/model/skeleton_builder.h"

namespace {

using Math::Vector4;
using qmgl::S_JOINT_RECORD;

constexpr float kPoseBufferSamplingPi = 3.14159265358979f;

// Five joints in one chain, ids mapped to joints as they are.
struct SamplingRig {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    qmgl::CModelObject object;
    std::vector<S_JOINT_RECORD> records;

    SamplingRig()
    {
        testsupport::ChainSkeletonSpec spec;
        spec.chainLengths = {4};
        testsupport::G1MWriter writer;
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(testsupport::BuildChainSkeleton(spec)));
        const std::vector<uint8_t> file = writer.Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
        EXPECT_NE(model, nullptr);
        object.SetModelData(model);
        Reset();
    }
    ~SamplingRig()
    {
        object.ReleaseResources();
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    // Records that no sample gives: scale 3, a half turn about x, position 7.
    void Reset() { records.assign(5, S_JOINT_RECORD{{3, 3, 3, 0}, {1, 0, 0, 0}, {7, 7, 7, 1}}); }
    qmgl::CPoseBuffer Pose() { return qmgl::CPoseBuffer(&object, records.data()); }
    template <class T>
    T* Load(const std::vector<uint8_t>& bytes, T* (*reader)(qmgl::CInputStream*, qmgl::IMemoryAllocator*))
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return reader(&stream, &allocator);
    }
};

bool Same(const S_JOINT_RECORD& a, const S_JOINT_RECORD& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// A translation curve rising along x for every entry, over 8 frames at 4 a second.
std::vector<uint8_t> TranslationG2A(const std::vector<uint16_t>& ids)
{
    testsupport::G2ASpec spec;
    spec.frameRate = 4.0f;
    spec.frameCount = 8;
    for (uint16_t id : ids)
        spec.entries.push_back({id, {testsupport::G2ACurveSpec{1, {}, {testsupport::G2ACubic({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0})}}}});
    return testsupport::BuildG2A(spec).bytes;
}

TEST(PoseBufferSampling, G2AWalkWithoutAnIdListStopsAtTheFirstIdPastTheJoints)
{
    SamplingRig rig;
    ASSERT_NE(rig.model, nullptr);
    qmgl::CG2AAnimation* animation =
        rig.Load<qmgl::CG2AAnimation>(TranslationG2A({0, 1, 2, 9, 3}), &qmgl::LoadG2AAnimation);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->GetRemapFlag(), 0u);
    rig.Pose().SampleG2A(animation, 0.5f);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(rig.records[size_t(j)].position.x == 7.0f, j >= 3) << "joint " << j;

    // The position is held at the frame count: far past the end samples the end.
    rig.Reset();
    rig.Pose().SampleG2A(animation, 2.0f);
    const std::vector<S_JOINT_RECORD> end = rig.records;
    rig.Reset();
    rig.Pose().SampleG2A(animation, 1.0e6f);
    for (int j = 0; j < 5; ++j)
        EXPECT_TRUE(Same(rig.records[size_t(j)], end[size_t(j)])) << j;
    rig.Reset();
    rig.Pose().SampleG2A(animation, 1.0f);
    EXPECT_NE(rig.records[0].position.x, end[0].position.x) << "the curve moves before the end";

    // An all-zero mode table changes nothing; mode 2 replaces one joint.
    rig.Reset();
    const std::vector<S_JOINT_RECORD> before = rig.records;
    uint8_t modes[5] = {};
    rig.Pose().SampleG2AMasked(modes, animation, 0.5f, 0.5f);
    for (int j = 0; j < 5; ++j)
        EXPECT_TRUE(Same(rig.records[size_t(j)], before[size_t(j)])) << j;
    modes[1] = 2;
    rig.Pose().SampleG2AMasked(modes, animation, 0.5f, 0.5f);
    EXPECT_NE(rig.records[1].position.x, 7.0f);
    EXPECT_EQ(rig.records[0].position.x, 7.0f);
    animation->ReleaseReference();
}

// A joint track (type 4) of a quarter turn about z and x rising 0 -> 2 over 2 s.
std::vector<uint8_t> RisingG1A(int32_t id)
{
    testsupport::G1ACurveSpec rising;
    rising.coefficients = {{0, 0, 2, 0}};
    rising.keyTimes = {2.0f};
    const float h = std::sqrt(0.5f);
    testsupport::G1AEntrySpec entry;
    entry.id = id;
    entry.track.type = 4;
    entry.track.curves = {testsupport::ConstantCurve(0, 2), testsupport::ConstantCurve(0, 2),
                          testsupport::ConstantCurve(h, 2), testsupport::ConstantCurve(h, 2), rising,
                          testsupport::ConstantCurve(0, 2), testsupport::ConstantCurve(0, 2)};
    testsupport::G1ASpec spec;
    spec.duration = 2.0f;
    spec.groups = {{entry}};
    return testsupport::BuildG1A(spec).bytes;
}

TEST(PoseBufferSampling, G1ATimesClampAndBlendsWeighTheSample)
{
    SamplingRig rig;
    ASSERT_NE(rig.model, nullptr);
    qmgl::CG1AAnimation* animation = rig.Load<qmgl::CG1AAnimation>(RisingG1A(2), &qmgl::LoadG1AAnimation);
    ASSERT_NE(animation, nullptr);

    struct Case {
        const char* name;
        float time, sameAs;
    };
    const Case clamps[] = {{"before the start", -5.0f, 0.0f}, {"past the end", 100.0f, 2.0f}};
    for (const Case& c : clamps) {
        rig.Reset();
        rig.Pose().SampleG1A(0, animation, c.sameAs);
        const S_JOINT_RECORD expected = rig.records[2];
        rig.Reset();
        rig.Pose().SampleG1A(0, animation, c.time);
        EXPECT_TRUE(Same(rig.records[2], expected)) << c.name;
        EXPECT_TRUE(Same(rig.records[1], S_JOINT_RECORD{{3, 3, 3, 0}, {1, 0, 0, 0}, {7, 7, 7, 1}})) << c.name;
    }
    rig.Reset();
    rig.Pose().SampleG1A(0, animation, 1.0f);
    const S_JOINT_RECORD sample = rig.records[2];
    EXPECT_NEAR(sample.position.x, 1.0f, 1e-5f);

    // w = 0 keeps scale and translation, the rotation only renormalised; w = 1 is the sample.
    rig.Reset();
    rig.records[2].rotation = Math::Quaternion{2, 0, 0, 0};
    rig.Pose().BlendG1A(0, animation, 1.0f, 0.0f);
    EXPECT_EQ(rig.records[2].position.x, 7.0f);
    EXPECT_EQ(rig.records[2].scale.y, 3.0f);
    EXPECT_NEAR(rig.records[2].rotation.x, 1.0f, 1e-6f);
    rig.Reset();
    rig.Pose().BlendG1A(0, animation, 1.0f, 1.0f);
    EXPECT_NEAR(rig.records[2].position.x, sample.position.x, 1e-6f);
    EXPECT_NEAR(rig.records[2].scale.x, sample.scale.x, 1e-6f);
    const float dot = rig.records[2].rotation.z * sample.rotation.z + rig.records[2].rotation.w * sample.rotation.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);

    // Masked: all zero changes nothing, 3 blends by the weight.
    rig.Reset();
    uint8_t modes[5] = {};
    rig.Pose().SampleG1AMasked(0, modes, animation, 1.0f, 0.5f);
    EXPECT_EQ(rig.records[2].position.x, 7.0f);
    modes[2] = 3;
    rig.Pose().SampleG1AMasked(0, modes, animation, 1.0f, 0.5f);
    EXPECT_NEAR(rig.records[2].position.x, 4.0f, 1e-5f);
    animation->ReleaseReference();
}

TEST(PoseBufferSampling, G2AIntoJointMatricesFollowsTheRecords)
{
    SamplingRig rig;
    ASSERT_NE(rig.model, nullptr);
    qmgl::CG2AAnimation* a = rig.Load<qmgl::CG2AAnimation>(TranslationG2A({0, 1, 2, 3, 4}), &qmgl::LoadG2AAnimation);
    ASSERT_NE(a, nullptr);
    std::vector<Math::Matrix44> matrices(5);
    rig.object.jointMatrices = matrices.data();
    rig.Pose().SampleG2A(a, 0.5f);
    rig.object.SampleG2A(a, 0.5f);
    for (int j = 0; j < 5; ++j) {
        EXPECT_NEAR(matrices[size_t(j)].r[3].x, rig.records[size_t(j)].position.x, 1e-6f) << j;
        EXPECT_NEAR(matrices[size_t(j)].r[0].x, 1.0f, 1e-6f) << j << ": bind rotation and scale";
    }
    // Two animations: w = 0 is A's time, w = 1 B's.
    for (float w : {0.0f, 1.0f}) {
        rig.object.BlendG2A(a, a, 0.5f, 1.5f, w);
        rig.Reset();
        rig.Pose().SampleG2A(a, w == 0 ? 0.5f : 1.5f);
        for (int j = 0; j < 5; ++j)
            EXPECT_NEAR(matrices[size_t(j)].r[3].x, rig.records[size_t(j)].position.x, 1e-5f) << "w " << w;
    }
    rig.object.jointMatrices = nullptr;
    a->ReleaseReference();
}

TEST(PoseBufferSampling, WrappedAnglesBlendTheShortWay)
{
    const Vector4 wrapped = qmgl::WrapEulerAnglesTowards(Vector4{0, 0, 0, 0}, Vector4{3, 3, 3, 0});
    EXPECT_NEAR(wrapped.x, 3 - kPoseBufferSamplingPi, 1e-6f);
    EXPECT_NEAR(wrapped.y, kPoseBufferSamplingPi - 3, 1e-6f);
    EXPECT_NEAR(wrapped.z, 3 - kPoseBufferSamplingPi, 1e-6f);
    // Close angles stay as they are.
    const Vector4 kept = qmgl::WrapEulerAnglesTowards(Vector4{0.1f, 0.2f, 0.3f, 0}, Vector4{0.2f, 0.1f, 0.4f, 0});
    EXPECT_EQ(kept.x, 0.2f);
    EXPECT_EQ(kept.y, 0.1f);
    // Negative angles wrap the other way.
    const Vector4 negative = qmgl::WrapEulerAnglesTowards(Vector4{0, 0, 0, 0}, Vector4{-3, -3, -3, 0});
    EXPECT_NEAR(negative.x, kPoseBufferSamplingPi - 3, 1e-6f);
    EXPECT_NEAR(negative.y, 3 - kPoseBufferSamplingPi, 1e-6f);
}

}  // namespace
