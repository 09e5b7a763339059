// G1A and G3A animations sampled into joint matrices and pose-buffer records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/animation/g3a_animation.h"
#include "qmgl/model/animation/g3a_blocks.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/pose/matrix_compose.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose_buffer.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "support/model/g1a_writer.h"
#include "support/model/g2a_writer.h"
#include "support/model/g3a_writer.h"
#include "support/recording_allocator.h"
#include "support/model/skeleton_builder.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using qmgl::S_JOINT_RECORD;

constexpr float kModelObjectSamplingPi = 3.14159265358979f;

// Five joints in one chain, ids mapped as they are; bind scale 2 when scaled.
struct MatrixRig {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    qmgl::CModelObject object;
    std::vector<Matrix44> matrices;
    std::vector<S_JOINT_RECORD> records;

    explicit MatrixRig(bool scaled = false)
    {
        testsupport::ChainSkeletonSpec spec;
        spec.chainLengths = {4};
        spec.scaled = scaled;
        testsupport::G1MSkeletonSpec skeleton = testsupport::BuildChainSkeleton(spec);
        for (auto& joint : skeleton.joints)
            joint.scale[0] = joint.scale[1] = joint.scale[2] = scaled ? 2.0f : 1.0f;
        testsupport::G1MWriter writer;
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
        const std::vector<uint8_t> file = writer.Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
        EXPECT_NE(model, nullptr);
        object.SetModelData(model);
        Reset();
        object.jointMatrices = matrices.data();
    }
    ~MatrixRig()
    {
        object.jointMatrices = nullptr;
        object.ReleaseResources();
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    // Matrices and records that no sample gives.
    void Reset()
    {
        Matrix44 marker{};
        for (auto& r : marker.r)
            r = Vector4{9, 9, 9, 9};
        matrices.assign(5, marker);
        records.assign(5, S_JOINT_RECORD{{3, 3, 3, 0}, {1, 0, 0, 0}, {7, 7, 7, 1}});
    }
    qmgl::CPoseBuffer Pose() { return qmgl::CPoseBuffer(&object, records.data()); }
    template <class T>
    T* Load(const std::vector<uint8_t>& bytes, T* (*reader)(qmgl::CInputStream*, qmgl::IMemoryAllocator*))
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return reader(&stream, &allocator);
    }
};

void ModelObjectSamplingExpectMatrixNear(const Matrix44& a, const Matrix44& b, float tolerance, const std::string& what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR((&a.r[r].x)[c], (&b.r[r].x)[c], tolerance) << what << " row " << r << " col " << c;
}

// A curve rising linearly from `from` to `to` over [0, 2].
testsupport::G1ACurveSpec ModelObjectSamplingRamp(float from, float to)
{
    testsupport::G1ACurveSpec curve;
    curve.coefficients = {{0, 0, to - from, from}};
    curve.keyTimes = {2.0f};
    return curve;
}

// One group: entry id 1 a quaternion track (type 6: scale, quaternion,
// translation), entry id 3 an angle track (type 5), over 2 s. `angles` are
// the angle track's end values, reached at t = 2 from 0.
testsupport::G1ASpec TwoTrackSpec(const Vector4& angles)
{
    const float h = std::sqrt(0.5f);
    testsupport::G1AEntrySpec quaternion;
    quaternion.id = 1;
    quaternion.track.type = 6;
    quaternion.track.curves = {ModelObjectSamplingRamp(1, 2),  ModelObjectSamplingRamp(1, 1),  ModelObjectSamplingRamp(1, 3),         testsupport::ConstantCurve(0, 2),
                               ModelObjectSamplingRamp(0, h),  ModelObjectSamplingRamp(0, 0),  ModelObjectSamplingRamp(1, h),         ModelObjectSamplingRamp(0, 4),
                               ModelObjectSamplingRamp(1, 1),  ModelObjectSamplingRamp(0, -2)};
    testsupport::G1AEntrySpec euler;
    euler.id = 3;
    euler.track.type = 5;
    euler.track.curves = {ModelObjectSamplingRamp(1, 1), ModelObjectSamplingRamp(1, 2), ModelObjectSamplingRamp(1, 1), ModelObjectSamplingRamp(0, angles.x), ModelObjectSamplingRamp(0, angles.y),
                          ModelObjectSamplingRamp(0, angles.z), ModelObjectSamplingRamp(0, 1), ModelObjectSamplingRamp(0, 1), ModelObjectSamplingRamp(0, 1)};
    testsupport::G1ASpec spec;
    spec.duration = 2.0f;
    spec.groups = {{quaternion, euler}};
    return spec;
}

// What the matrix sampler must give for a track: the joint evaluator's
// answer composed by the form the track and the skeleton choose.
Matrix44 ModelObjectSamplingExpected(const qmgl::CG1AAnimation& animation, uint32_t entry, const qmgl::S_G1M_JOINT& bind, float time,
                  bool scaled)
{
    qmgl::S_G1A_JOINT_STATE state{};
    const bool quaternion = qmgl::EvaluateJointTrack(&state, animation.GetTrackRecord(0, entry), &bind, time);
    const float* s = state.scalePointer;
    const float* r = state.rotationPointer;
    const float* t = state.translationPointer;
    const Vector4 scale{s[0], s[1], s[2], 1};
    const Vector4 rotation{r[0], r[1], r[2], r[3]};
    const Vector4 translation{t[0], t[1], t[2], t[3]};
    Matrix44 m;
    if (quaternion && scaled)
        qmgl::ComposeMatrix34(&m, scale, Math::Quaternion{r[0], r[1], r[2], r[3]}, translation);
    else if (quaternion)
        qmgl::ComposeMatrix(&m, Math::Quaternion{r[0], r[1], r[2], r[3]}, translation);
    else if (scaled)
        qmgl::ComposeEulerMatrix34(&m, scale, rotation, translation);
    else
        qmgl::ComposeEulerMatrix(&m, rotation, translation);
    return m;
}

TEST(ModelObjectSampling, G1AIntoMatricesComposesWhatTheJointTrackGives)
{
    for (bool scaled : {false, true}) {
        MatrixRig rig(scaled);
        ASSERT_NE(rig.model, nullptr);
        qmgl::CG1AAnimation* animation =
            rig.Load<qmgl::CG1AAnimation>(testsupport::BuildG1A(TwoTrackSpec({1, 0.5f, -0.25f, 0})).bytes,
                                          &qmgl::LoadG1AAnimation);
        ASSERT_NE(animation, nullptr);
        const qmgl::S_G1M_JOINT* bind = (*rig.model->GetSkeletons())[0].joints;
        struct Case {
            const char* name;
            float time, clampedTo;
        };
        const Case cases[] = {{"inside", 0.75f, 0.75f},
                              {"before the start", -3.0f, 0.0f},
                              {"past the end", 50.0f, animation->GetDuration()}};
        for (const Case& c : cases) {
            rig.Reset();
            rig.object.SampleG1A(0, animation, c.time);
            const std::string what = std::string(c.name) + (scaled ? " scaled" : " plain");
            ModelObjectSamplingExpectMatrixNear(rig.matrices[1], ModelObjectSamplingExpected(*animation, 0, bind[1], c.clampedTo, scaled), 1e-6f,
                             what + " quaternion track");
            ModelObjectSamplingExpectMatrixNear(rig.matrices[3], ModelObjectSamplingExpected(*animation, 1, bind[3], c.clampedTo, scaled), 1e-6f,
                             what + " angle track");
            EXPECT_EQ(rig.matrices[0].r[0].x, 9.0f) << what << ": joints without a track are left alone";
        }
        // The scaled forms show the track's scale; the plain ones do not.
        rig.object.SampleG1A(0, animation, 2.0f);
        EXPECT_NEAR(std::sqrt(rig.matrices[1].r[0].x * rig.matrices[1].r[0].x +
                              rig.matrices[1].r[0].y * rig.matrices[1].r[0].y +
                              rig.matrices[1].r[0].z * rig.matrices[1].r[0].z),
                    scaled ? 2.0f : 1.0f, 1e-4f);
        animation->ReleaseReference();
    }
}

TEST(ModelObjectSampling, TwoAnimationG1ABlendsWeighAndWrapAngles)
{
    MatrixRig rig;
    ASSERT_NE(rig.model, nullptr);
    qmgl::CG1AAnimation* a = rig.Load<qmgl::CG1AAnimation>(
        testsupport::BuildG1A(TwoTrackSpec({0, 0, 0, 0})).bytes, &qmgl::LoadG1AAnimation);
    qmgl::CG1AAnimation* b = rig.Load<qmgl::CG1AAnimation>(
        testsupport::BuildG1A(TwoTrackSpec({3, 3, 3, 0})).bytes, &qmgl::LoadG1AAnimation);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const float end = a->GetDuration();

    // Masked: all zero changes nothing; 1 takes A alone, 2 B alone, both
    // composed with their scale whatever the skeleton says.
    const qmgl::S_G1M_JOINT* bind = (*rig.model->GetSkeletons())[0].joints;
    uint8_t modes[5] = {};
    rig.object.BlendG1AMasked(0, 0, modes, a, b, 0.5f, 1.5f, 0.5f, false);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(rig.matrices[size_t(j)].r[0].x, 9.0f) << j;
    struct Case {
        uint8_t mode;
        float weight;
        const qmgl::CG1AAnimation* source;
        float time;
    };
    for (const Case& c : {Case{1, 0.0f, a, 0.5f}, Case{2, 1.0f, b, 1.5f}}) {
        const std::string what = "mode " + std::to_string(c.mode);
        modes[1] = modes[3] = c.mode;
        rig.object.BlendG1AMasked(0, 0, modes, a, b, 0.5f, 1.5f, 0.5f, false);
        ModelObjectSamplingExpectMatrixNear(rig.matrices[1], ModelObjectSamplingExpected(*c.source, 0, bind[1], c.time, true), 1e-6f, what);
        ModelObjectSamplingExpectMatrixNear(rig.matrices[3], ModelObjectSamplingExpected(*c.source, 1, bind[3], c.time, true), 1e-6f, what);
        // The blend at w = 0 is A's sample, at w = 1 B's.
        const std::vector<Matrix44> alone = rig.matrices;
        rig.object.BlendG1A(0, 0, a, b, 0.5f, 1.5f, c.weight, false);
        for (int j : {1, 3})
            ModelObjectSamplingExpectMatrixNear(rig.matrices[size_t(j)], alone[size_t(j)], 1e-5f, what + " as a blend");
    }

    // Angle tracks at the end: A (0, 0, 0), B (3, 3, 3). With the wrap flag
    // the blend heads for the equivalent (3 - pi, pi - 3, 3 - pi).
    const Vector4 translation{1, 1, 1, 1};
    const Vector4 scale{1, 2, 1, 1};
    for (bool wrap : {false, true}) {
        rig.object.BlendG1A(0, 0, a, b, end, end, 0.5f, wrap);
        const Vector4 target = wrap ? Vector4{3 - kModelObjectSamplingPi, kModelObjectSamplingPi - 3, 3 - kModelObjectSamplingPi, 0} : Vector4{3, 3, 3, 0};
        Matrix44 expected;
        qmgl::ComposeEulerMatrixInterpolated(&expected, scale, scale, Vector4{0, 0, 0, 0}, target, translation,
                                             translation, 0.5f);
        // The end time stops just short of the last key, so the angles do too.
        ModelObjectSamplingExpectMatrixNear(rig.matrices[3], expected, 1e-4f, wrap ? "wrapped" : "plain");
    }

    a->ReleaseReference();
    b->ReleaseReference();
}

// Type 4 (quaternion, translation), N = 8, two blocks: block 0 a quarter
// turn about z at (1, 2, 3), block 1 no turn at (4, 5, 6). With the
// coefficients switched off, every frame of a block decodes to its base.
std::vector<uint8_t> TwoBlockG3A(std::vector<int32_t> ids, int32_t idMode, float rate, uint32_t limit)
{
    const float h = std::sqrt(0.5f);
    const float first[7] = {0, 0, h, h, 1, 2, 3};
    const float second[7] = {0, 0, 0, 1, 4, 5, 6};
    testsupport::G3ASpec spec;
    spec.type = 4;
    spec.idMode = idMode;
    spec.timeScale = rate;
    spec.frameLimit = limit;
    spec.blockLength = 8;
    spec.blockCount = 2;
    for (int32_t id : ids) {
        testsupport::G3ATrackSpec track;
        track.jointId = id;
        for (int c = 0; c < 7; ++c)
            track.channels.push_back({testsupport::G3ABlockSpec{first[c], 0, {}}, testsupport::G3ABlockSpec{second[c], 0, {}}});
        spec.tracks.push_back(track);
    }
    return testsupport::BuildG3A(spec);
}

TEST(ModelObjectSampling, G3ASamplersReplaceBlendAndSkipIdsPastTheJoints)
{
    qmgl::ResetG3ASwitches();
    MatrixRig rig;
    ASSERT_NE(rig.model, nullptr);
    // Id 9 lies past the five joints: in id mode 0 that track drives nothing.
    qmgl::CG3AAnimation* animation =
        rig.Load<qmgl::CG3AAnimation>(TwoBlockG3A({2, 9, 4}, 0, 1.0f, 1000), &qmgl::LoadG3AAnimation);
    ASSERT_NE(animation, nullptr);
    rig.Pose().SampleG3A(animation, 0.0f);
    for (int j : {2, 4}) {
        EXPECT_EQ(rig.records[size_t(j)].position.x, 1.0f) << j;
        EXPECT_NEAR(rig.records[size_t(j)].rotation.z, std::sqrt(0.5f), 1e-6f) << j;
        EXPECT_EQ(rig.records[size_t(j)].scale.x, 1.0f) << j << ": the bind scale, the track has none";
    }
    for (int j : {0, 1, 3})
        EXPECT_EQ(rig.records[size_t(j)].position.x, 7.0f) << j;

    // 10 / 60 s is frame 10: block 1.
    rig.Pose().SampleG3A(animation, 10.0f / 60.0f);
    EXPECT_EQ(rig.records[2].position.x, 4.0f);

    // The matrices take the same rotation and translation, without scale.
    rig.object.SampleG3A(animation, 0.0f);
    Matrix44 expected;
    qmgl::ComposeMatrix(&expected, Math::Quaternion{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, Vector4{1, 2, 3, 0});
    ModelObjectSamplingExpectMatrixNear(rig.matrices[2], expected, 1e-6f, "G3A matrix");
    EXPECT_EQ(rig.matrices[1].r[0].x, 9.0f);

    // Masked: zeros change nothing; 3 blends half way.
    rig.Reset();
    uint8_t modes[5] = {};
    rig.Pose().SampleG3AMasked(modes, animation, 0.0f, 0.5f);
    EXPECT_EQ(rig.records[2].position.x, 7.0f);
    modes[2] = 3;
    modes[4] = 2;
    rig.Pose().SampleG3AMasked(modes, animation, 0.0f, 0.5f);
    EXPECT_NEAR(rig.records[2].position.x, 4.0f, 1e-6f);
    EXPECT_EQ(rig.records[4].position.x, 1.0f);
    animation->ReleaseReference();

    // Id mode 1 maps ids; another mode applies nothing.
    rig.Reset();
    qmgl::CG3AAnimation* mapped =
        rig.Load<qmgl::CG3AAnimation>(TwoBlockG3A({3}, 1, 1.0f, 1000), &qmgl::LoadG3AAnimation);
    qmgl::CG3AAnimation* unknown =
        rig.Load<qmgl::CG3AAnimation>(TwoBlockG3A({3}, 2, 1.0f, 1000), &qmgl::LoadG3AAnimation);
    ASSERT_NE(mapped, nullptr);
    ASSERT_NE(unknown, nullptr);
    rig.Pose().SampleG3A(unknown, 0.0f);
    EXPECT_EQ(rig.records[3].position.x, 7.0f);
    rig.Pose().SampleG3A(mapped, 0.0f);
    EXPECT_EQ(rig.records[3].position.x, 1.0f);
    mapped->ReleaseReference();
    unknown->ReleaseReference();
}

TEST(ModelObjectSampling, G3ATimesPastTheFrameLimitSampleTheLimit)
{
    testsupport::RecordingAllocator allocator;
    struct Case {
        const char* name;
        float rate;
        uint32_t limit;
        float time, expected;
    };
    // The limit is compared with time x rate and passed on as it stands.
    const Case cases[] = {
        {"inside", 30.0f, 60, 1.5f, 1.5f},
        {"past the limit", 30.0f, 60, 3.0f, 60.0f},
        {"negative time inside", 30.0f, 60, -1.0f, -1.0f},
        {"negative rate", -1.0f, 60, 2.0f, 0.0f},
        {"NaN time", 30.0f, 60, std::nanf(""), 0.0f},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = TwoBlockG3A({0}, 0, c.rate, c.limit);
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        qmgl::CG3AAnimation* animation = qmgl::LoadG3AAnimation(&stream, &allocator);
        ASSERT_NE(animation, nullptr) << c.name;
        EXPECT_EQ(animation->SampleTime(c.time), c.expected) << c.name;
        animation->ReleaseReference();
    }
}

TEST(ModelObjectSampling, EvaluateAnimationLayersG3AOverG2AOverTheBindPose)
{
    qmgl::ResetG3ASwitches();
    MatrixRig rig;
    ASSERT_NE(rig.model, nullptr);
    // G2A: x rising on ids 0 and 2; G3A: joint 2 at (1, 2, 3) with a turn.
    testsupport::G2ASpec g2a;
    g2a.frameRate = 4.0f;
    g2a.frameCount = 8;
    for (uint16_t id : {0, 2})
        g2a.entries.push_back({id, {testsupport::G2ACurveSpec{1, {}, {testsupport::G2ACubic({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0})}}}});
    qmgl::CG2AAnimation* joints = rig.Load<qmgl::CG2AAnimation>(testsupport::BuildG2A(g2a).bytes, &qmgl::LoadG2AAnimation);
    qmgl::CG3AAnimation* tracks =
        rig.Load<qmgl::CG3AAnimation>(TwoBlockG3A({2}, 0, 1.0f, 1000), &qmgl::LoadG3AAnimation);
    ASSERT_NE(joints, nullptr);
    ASSERT_NE(tracks, nullptr);

    // The same steps by hand.
    std::vector<S_JOINT_RECORD> expectedRecords(5);
    qmgl::CPoseBuffer expectedPose(&rig.object, expectedRecords.data());
    expectedPose.CopyBindPose();
    expectedPose.SampleG2A(joints, 0.5f);
    expectedPose.SampleG3A(tracks, 0.5f);
    rig.object.SetPoseMatrices(expectedPose);
    const std::vector<Matrix44> expected = rig.matrices;
    rig.object.SetBindPoseMatrices();
    const std::vector<Matrix44> bind = rig.matrices;
    EXPECT_NE(expected[0].r[3].x, bind[0].r[3].x) << "the G2A moves joint 0";

    rig.Reset();
    qmgl::S_MODEL_ANIMATION animation;
    animation.joints = joints;
    animation.tracks = tracks;
    ASSERT_TRUE(rig.object.EvaluateAnimation(rig.records.data(), animation, 0.5f));
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(std::memcmp(&rig.matrices[size_t(j)], &expected[size_t(j)], sizeof(Matrix44)), 0) << j;
    EXPECT_EQ(rig.matrices[2].r[3].x, 4.0f) << "the G3A track (its last block at 0.5 s) wins over the G2A track";

    // A later frame without the G2A puts joint 0 back to its bind pose.
    animation.joints = nullptr;
    ASSERT_TRUE(rig.object.EvaluateAnimation(rig.records.data(), animation, 0.5f));
    EXPECT_EQ(std::memcmp(&rig.matrices[0], &bind[0], sizeof(Matrix44)), 0);
    EXPECT_FALSE(rig.object.EvaluateAnimation(nullptr, animation, 0.5f));
    joints->ReleaseReference();
    tracks->ReleaseReference();
}

}  // namespace
