#include "qmgl/model/animation/g1a_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/pose/matrix_compose.h"
#include "qmgl/model/animation/g1a_curve.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_writer.h"
#include "support/model/spot_cone_expectations.h"
#include "support/recording_allocator.h"

namespace g1atest {

using testsupport::BuildG1A;
using testsupport::ConstantCurve;
using testsupport::G1ACurveSpec;
using testsupport::G1AEntrySpec;
using testsupport::G1AFile;
using testsupport::G1ASpec;

struct Loader {
    testsupport::RecordingAllocator allocator;

    qmgl::CG1AAnimation* Load(const std::vector<uint8_t>& bytes)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return qmgl::LoadG1AAnimation(&stream, &allocator);
    }
};

float Polynomial(const std::array<float, 4>& c, float u)
{
    return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
}

// Three keys ending at 0.5, 1.25 and 2.0, each a different cubic.
G1ACurveSpec ThreeKeyCurve()
{
    return G1ACurveSpec{{{1.0f, -2.0f, 0.5f, 3.0f}, {0.25f, 1.5f, -1.0f, -2.0f}, {-3.0f, 0.0f, 2.0f, 0.75f}},
                        {0.5f, 1.25f, 2.0f}};
}

G1ASpec ScalarSpec(const G1ACurveSpec& curve, float duration = 2.0f)
{
    G1ASpec spec;
    spec.kind = 4;
    spec.duration = duration;
    spec.groups = {{G1AEntrySpec{0, {401, {curve}}}}};
    return spec;
}

// A joint track of type 4: quaternion curves 0-3, translation 4-6.
G1AEntrySpec JointEntry(int32_t id, float x, const G1ACurveSpec& translationX)
{
    G1AEntrySpec entry;
    entry.id = id;
    entry.track.type = 4;
    entry.track.curves = {ConstantCurve(0.0f, 2.0f), ConstantCurve(0.0f, 2.0f), ConstantCurve(0.0f, 2.0f),
                          ConstantCurve(2.0f, 2.0f), translationX, ConstantCurve(x, 2.0f), ConstantCurve(0.0f, 2.0f)};
    return entry;
}

// A model with one skeleton: ids 0 -> joint 0, 1 -> joint 1, 2 unmapped.
struct SkeletonModel {
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;

    SkeletonModel()
    {
        testsupport::G1MSkeletonSpec spec;
        spec.ids = {0, 1, -1};
        spec.joints.resize(2);
        spec.joints[1].parent = 0;
        spec.joints[1].scale[0] = 7.0f;
        spec.joints[1].position[0] = 9.0f;
        const std::vector<uint8_t> file =
            testsupport::G1MWriter().Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(spec)).Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, nullptr, &allocator, nullptr);
        EXPECT_NE(model, nullptr);
    }
    ~SkeletonModel()
    {
        if (model != nullptr)
            model->ReleaseReference();
    }
};

TEST(G1AAnimation, SamplesEqualThePolynomialsAtEveryTime)
{
    Loader loader;
    const G1ACurveSpec curve = ThreeKeyCurve();
    qmgl::CG1AAnimation* animation = loader.Load(BuildG1A(ScalarSpec(curve)).bytes);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetReferenceCount(), 1);
    for (int step = 0; step < 200; ++step) {
        const float t = step * 0.01f;
        uint32_t k = 0;
        while (k < 2 && curve.keyTimes[k] <= t)
            ++k;
        const float start = k == 0 ? 0.0f : curve.keyTimes[k - 1];
        const float u = (t - start) / (curve.keyTimes[k] - start);
        float value = -1.0f;
        animation->EvaluateScalar(&value, 0, t);
        EXPECT_FLOAT_EQ(value, Polynomial(curve.coefficients[k], u)) << "t = " << t;
    }
    // At a key's end time the next key starts: u = 0 gives its c3.
    for (uint32_t k = 0; k < 2; ++k) {
        float value = -1.0f;
        animation->EvaluateScalar(&value, 0, curve.keyTimes[k]);
        EXPECT_FLOAT_EQ(value, curve.coefficients[k + 1][3]) << "key " << k;
    }
    animation->ReleaseReference();
    EXPECT_EQ(loader.allocator.LiveCount(), 0);
}

TEST(G1AAnimation, CurveEvaluationStaysInsideItsKeys)
{
    // Record: type 401, one curve {n, offset 1} and its data at 16.
    struct Case {
        const char* name;
        std::vector<float> times;
        float time;
        float expected;
    };
    const Case cases[] = {
        {"no keys gives 0", {}, 0.5f, 0.0f},
        {"past the last key uses the last block", {1.0f, 2.0f}, 5.0f, Polynomial({0, 0, 1, 20}, 4.0f)},
        {"at the last key time uses the last block", {1.0f, 2.0f}, 2.0f, Polynomial({0, 0, 1, 20}, 1.0f)},
        {"equal key times give u = 0", {1.0f, 1.0f, 3.0f}, 1.0f, 30.0f},
        {"a zero first key gives u = 0", {0.0f, 1.0f}, 0.0f, 20.0f},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> record(16 + 20 * c.times.size() + 16, 0);
        const int32_t head[3] = {401, static_cast<int32_t>(c.times.size()), 1};
        std::memcpy(record.data(), head, sizeof(head));
        for (size_t k = 0; k < c.times.size(); ++k) {
            const float block[4] = {0.0f, 0.0f, 1.0f, 10.0f * (k + 1)};
            std::memcpy(record.data() + 16 + 16 * k, block, sizeof(block));
            std::memcpy(record.data() + 16 + 16 * c.times.size() + 4 * k, &c.times[k], 4);
        }
        EXPECT_FLOAT_EQ(qmgl::EvaluateCurve(record.data(), 0, c.time), c.expected) << c.name;
    }
}

TEST(G1AAnimation, HeaderChecks)
{
    struct Case {
        const char* name;
        std::string version;
        float duration;
        bool loads;
    };
    const Case cases[] = {
        {"version 0041", "0041", 1.0f, false},     {"version 0042", "0042", 1.0f, true},
        {"version 0045", "0045", 1.0f, true},      {"version 0046", "0046", 1.0f, false},
        {"smallest duration", "0043", qmgl::kG1AMinimumDuration, true},
        {"below the smallest duration", "0043", 1.0e-5f, false},
        {"NaN duration", "0043", std::nanf(""), false},
    };
    for (const Case& c : cases) {
        Loader loader;
        G1ASpec spec;
        spec.version = c.version;
        spec.duration = c.duration;
        qmgl::CG1AAnimation* animation = loader.Load(BuildG1A(spec).bytes);
        EXPECT_EQ(animation != nullptr, c.loads) << c.name;
        if (animation != nullptr) {
            if (c.duration == qmgl::kG1AMinimumDuration) {
                EXPECT_EQ(animation->GetDuration(), 0.0f) << c.name;
            }
            animation->ReleaseReference();
        }
        EXPECT_EQ(loader.allocator.LiveCount(), 0) << c.name;
    }
    // Magic.
    Loader loader;
    std::vector<uint8_t> bytes = BuildG1A(G1ASpec{}).bytes;
    bytes[0] = 'X';
    EXPECT_EQ(loader.Load(bytes), nullptr);
}

TEST(G1AAnimation, SizeFieldOfThreeLoadsAnEmptyBody)
{
    Loader loader;
    G1ASpec spec;
    const std::vector<uint8_t> bytes = BuildG1A(spec).bytes;
    ASSERT_EQ(bytes.size(), 48u);
    qmgl::CG1AAnimation* animation = loader.Load(bytes);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetGroupCount(), 0u);
    EXPECT_EQ(animation->GetEntryCount(0), 0u);
    float value = 5.0f;
    animation->EvaluateScalar(&value, 0, 0.0f);
    EXPECT_EQ(value, 5.0f);
    // The image keeps the header with the reduced duration.
    EXPECT_EQ(std::memcmp(animation->GetImage(), bytes.data(), 16), 0);
    animation->ReleaseReference();
    EXPECT_EQ(loader.allocator.LiveCount(), 0);
}

TEST(G1AAnimation, BrokenFilesAreRefusedWithNothingLeft)
{
    const G1AFile good = BuildG1A(ScalarSpec(ThreeKeyCurve()));
    struct Case {
        const char* name;
        size_t position;
        uint32_t value;
    };
    const uint32_t units = static_cast<uint32_t>(good.bytes.size() / 16);
    const Case cases[] = {
        {"size field 2", good.sizeField, 2},
        {"size field 0", good.sizeField, 0},
        {"size past the stream", good.sizeField, units + 1},
        {"group past the end", good.groupOffsets[0], units},
        {"group before the table", good.groupOffsets[0], 0xFFFFFFFFu},
        {"record past the end", good.entryOffsets[0], units},
        {"record offset negative", good.entryOffsets[0], 0xFFFFFF00u},
        {"key count past the end", good.keyCounts[0], 1000},
        {"key count negative", good.keyCounts[0], 0xFFFFFFFFu},
        {"huge key count", good.keyCounts[0], 0x7FFFFFFFu},
        {"curve data past the end", good.curveOffsets[0], units},
        {"curve data before the file", good.curveOffsets[0], 0x80000000u},
    };
    for (const Case& c : cases) {
        G1AFile broken = good;
        broken.Patch32(c.position, c.value);
        Loader loader;
        EXPECT_EQ(loader.Load(broken.bytes), nullptr) << c.name;
        EXPECT_EQ(loader.allocator.LiveCount(), 0) << c.name;
    }
    // Every prefix of a good file is refused.
    Loader loader;
    for (size_t length = 0; length < good.bytes.size(); ++length) {
        const std::vector<uint8_t> prefix(good.bytes.begin(), good.bytes.begin() + length);
        EXPECT_EQ(loader.Load(prefix), nullptr) << "prefix " << length;
        EXPECT_EQ(loader.allocator.LiveCount(), 0) << "prefix " << length;
    }
    loader.allocator.FailNext(1);
    EXPECT_EQ(loader.Load(good.bytes), nullptr);
}

TEST(G1AAnimation, SampleJointClampsTimeAndTakesTheFirstEntry)
{
    SkeletonModel skeleton;
    ASSERT_NE(skeleton.model, nullptr);
    Loader loader;
    G1ASpec spec;
    spec.duration = 2.0f;
    // Translation x rises linearly: value = 10 u over one key ending at 2.
    const G1ACurveSpec rising{{{0.0f, 0.0f, 10.0f, 0.0f}}, {2.0f}};
    spec.groups = {{JointEntry(1, 1.0f, rising), JointEntry(1, 99.0f, rising), JointEntry(2, 0.0f, rising)},
                   {G1AEntrySpec{0, {9, {}}}, G1AEntrySpec{1, {401, {ConstantCurve(1.0f)}}}}};
    qmgl::CG1AAnimation* animation = loader.Load(BuildG1A(spec).bytes);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->GetGroupCount(), 2u);

    struct Case {
        float time;
        float expectedX;
    };
    const float duration = animation->GetDuration();
    const Case cases[] = {{-3.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 5.0f}, {50.0f, duration * 5.0f}};
    for (const Case& c : cases) {
        qmgl::S_G1A_JOINT_TRANSFORM out{};
        ASSERT_TRUE(animation->SampleJoint(&out, skeleton.model, 0, 0, c.time, 1)) << c.time;
        EXPECT_FLOAT_EQ(out.translation[0], c.expectedX) << c.time;
        EXPECT_FLOAT_EQ(out.translation[1], 1.0f) << "the first entry of id 1";
        EXPECT_FLOAT_EQ(out.rotation[3], 1.0f) << "normalised quaternion";
        EXPECT_FLOAT_EQ(out.scale[0], 7.0f) << "scale from the rest pose";
    }
    qmgl::S_G1A_JOINT_TRANSFORM out{};
    EXPECT_FALSE(animation->SampleJoint(&out, skeleton.model, 0, 0, 0.0f, 2)) << "unmapped id";
    EXPECT_FALSE(animation->SampleJoint(&out, skeleton.model, 0, 0, 0.0f, 7)) << "no entry";
    EXPECT_FALSE(animation->SampleJoint(&out, skeleton.model, 1, 0, 0.0f, 1)) << "no such skeleton";
    EXPECT_FALSE(animation->SampleJoint(&out, skeleton.model, 0, 5, 0.0f, 1)) << "no such group";
    // A track type above 8: the rest values, and no sample.
    EXPECT_FALSE(animation->SampleJoint(&out, skeleton.model, 0, 1, 0.0f, 0));
    EXPECT_FLOAT_EQ(out.scale[0], 1.0f);
    EXPECT_FLOAT_EQ(out.rotation[3], 1.0f);
    EXPECT_FLOAT_EQ(out.translation[3], 1.0f);
    EXPECT_FALSE(animation->SampleJoint(&out, skeleton.model, 0, 1, 0.0f, 1)) << "scalar track";
    animation->ReleaseReference();
}

// A track of angles answers the quaternion of the rotation the pose
// composes from them: a caller that takes the sample as a quaternion (the
// root's turn) turns as the posed joint does. Read as a quaternion, the
// angles of a quarter turn flip the joint by half a turn.
TEST(G1AAnimation, SampleJointAnswersAQuaternionForATrackOfAngles)
{
    SkeletonModel skeleton;
    ASSERT_NE(skeleton.model, nullptr);
    Loader loader;
    G1ASpec spec;
    spec.duration = 2.0f;
    // Type 3: angles x, y, z (curves 0-2), translation (3-5); each angle
    // rises linearly to its value at 2 s.
    const float finalAngles[3] = {0.6f, 3.0f, -0.8f};
    G1AEntrySpec entry;
    entry.id = 1;
    entry.track.type = 3;
    for (float angle : finalAngles)
        entry.track.curves.push_back(G1ACurveSpec{{{0.0f, 0.0f, angle, 0.0f}}, {2.0f}});
    for (int i = 0; i < 3; ++i)
        entry.track.curves.push_back(ConstantCurve(0.0f, 2.0f));
    spec.groups = {{entry}};
    qmgl::CG1AAnimation* animation = loader.Load(BuildG1A(spec).bytes);
    ASSERT_NE(animation, nullptr);

    for (float time : {0.0f, 0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(time);
        qmgl::S_G1A_JOINT_TRANSFORM out{};
        ASSERT_TRUE(animation->SampleJoint(&out, skeleton.model, 0, 0, time, 1));
        const float* q = out.rotation;
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f) << "a unit quaternion";
        Math::Matrix44 sampled;
        Math::MatrixFromQuaternion(&sampled, Math::Quaternion{q[0], q[1], q[2], q[3]});
        const float u = time / 2.0f;
        Math::Matrix44 posed;
        qmgl::ComposeEulerMatrix(
            &posed, Math::Vector4{finalAngles[0] * u, finalAngles[1] * u, finalAngles[2] * u, 0.0f},
            Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        for (int row = 0; row < 3; ++row) {
            EXPECT_NEAR(sampled.r[row].x, posed.r[row].x, 1e-4f) << "row " << row;
            EXPECT_NEAR(sampled.r[row].y, posed.r[row].y, 1e-4f) << "row " << row;
            EXPECT_NEAR(sampled.r[row].z, posed.r[row].z, 1e-4f) << "row " << row;
        }
    }
    animation->ReleaseReference();
}

TEST(G1AAnimation, LightTracksFillTheirRecords)
{
    Loader loader;
    // Curve 16 the inner cone, curve 17 the outer.
    const float a = 0.6f;
    const float b = 1.2f;
    std::vector<G1ACurveSpec> spot;
    const float spotValues[18] = {1, 2, 3, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, a, b};
    for (float v : spotValues)
        spot.push_back(ConstantCurve(v));
    std::vector<G1ACurveSpec> directional;
    for (float v : {3.0f, 0.0f, 4.0f, 0.25f, 0.5f, 0.75f})
        directional.push_back(ConstantCurve(v));
    G1ASpec spec;
    spec.groups = {{G1AEntrySpec{0, {203, spot}}, G1AEntrySpec{1, {201, directional}}}};
    qmgl::CG1AAnimation* animation = loader.Load(BuildG1A(spec).bytes);
    ASSERT_NE(animation, nullptr);

    float record96[24];
    std::fill(std::begin(record96), std::end(record96), -1.0f);
    animation->EvaluateLight96(0, record96, 0, 0.5f);
    const float g = 1.0f / (std::cos(b / 2) - std::cos(a / 2));
    EXPECT_FLOAT_EQ(record96[23], g);
    EXPECT_FLOAT_EQ(record96[20], g * std::cos(b / 2));
    EXPECT_FLOAT_EQ(record96[21], a);
    EXPECT_FLOAT_EQ(record96[22], b);
    testsupport::ExpectSpotConeRow(Math::Vector4{record96[20], record96[21], record96[22], record96[23]}, a, b, 1e-5,
                                   "animated spot");
    EXPECT_FLOAT_EQ(record96[4], 0.0f);
    EXPECT_FLOAT_EQ(record96[5], 0.6f);
    EXPECT_FLOAT_EQ(record96[6], 0.8f);
    EXPECT_FLOAT_EQ(record96[7], 0.0f);
    EXPECT_FLOAT_EQ(record96[3], -1.0f) << "untouched";
    EXPECT_FLOAT_EQ(record96[19], 14.0f);

    float record32[8];
    std::fill(std::begin(record32), std::end(record32), -1.0f);
    animation->EvaluateDirectionalLight(0, record32, 1, 0.5f);
    EXPECT_FLOAT_EQ(record32[0], 0.6f);
    EXPECT_FLOAT_EQ(record32[2], 0.8f);
    EXPECT_FLOAT_EQ(record32[3], 0.0f);
    EXPECT_FLOAT_EQ(record32[6], 0.75f);
    EXPECT_FLOAT_EQ(record32[7], -1.0f) << "untouched";
    // A record of another type writes nothing.
    std::fill(std::begin(record32), std::end(record32), -1.0f);
    animation->EvaluateDirectionalLight(0, record32, 0, 0.5f);
    EXPECT_FLOAT_EQ(record32[0], -1.0f);
    animation->ReleaseReference();
}

}  // namespace g1atest
