#include "qmgl/model/animation/g2a_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/pose/rotation_vector.h"
#include "support/model/g2a_writer.h"
#include "support/recording_allocator.h"

namespace g2atest {

using qmgl::CG2AAnimation;
using qmgl::kG2AMaxFrames;
using qmgl::S_JOINT_RECORD;
using testsupport::G2ACubic;
using testsupport::G2ACurveSpec;
using testsupport::G2AEntrySpec;
using testsupport::G2ASpec;

CG2AAnimation* Load(const std::vector<uint8_t>& bytes, qmgl::IMemoryAllocator* allocator)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return qmgl::LoadG2AAnimation(&stream, allocator);
}

// Three cubic segments of a translation curve over frames 0-10-25-40,
// with coefficients that the packed terms hold exactly.
struct Segment {
    uint16_t start;
    std::array<float, 3> c[4];
};
const Segment kSegments[] = {
    {0, {{1, 2, 3}, {0.5f, -1, 0.25f}, {-0.75f, 0, 2}, {0.125f, 1, -1}}},
    {10, {{-4, 0.5f, 8}, {2, 2, -2}, {0, -0.5f, 0.5f}, {1.5f, 0, 0.0625f}}},
    {25, {{100, -100, 0}, {-8, 16, 1}, {4, 0, -4}, {-2, 3, 0}}},
};
constexpr uint16_t kFrames = 40;

G2ASpec ThreeSegmentSpec()
{
    G2ACurveSpec curve;
    curve.kind = 1;
    for (const Segment& s : kSegments) {
        curve.keys.push_back(s.start);
        curve.records.push_back(G2ACubic(s.c[0], s.c[1], s.c[2], s.c[3]));
    }
    G2ASpec spec;
    spec.frameCount = kFrames;
    spec.entries.push_back({7, {curve}});
    return spec;
}

TEST(G2AAnimation, CubicSegmentsMatchTheirPolynomials)
{
    testsupport::RecordingAllocator allocator;
    CG2AAnimation* animation = Load(testsupport::BuildG2A(ThreeSegmentSpec()).bytes, &allocator);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetEntryJointId(0), 7);
    for (int32_t position = 0; position <= kFrames * 65536; position += 65536 / 8 + 1) {
        const int32_t frame = position >> 16;
        int s = frame >= 25 ? 2 : (frame >= 10 ? 1 : 0);
        const double start = kSegments[s].start;
        const double end = s == 2 ? kFrames : kSegments[s + 1].start;
        const double u = (position - start * 65536.0) / ((end - start) * 65536.0);
        Math::Vector4 t{};
        ASSERT_EQ(animation->EvaluateEntry(nullptr, &t, nullptr, nullptr, nullptr, 0, position), 1);
        const float got[3] = {t.x, t.y, t.z};
        for (int c = 0; c < 3; ++c) {
            const auto& k = kSegments[s].c;
            const double expected = k[0][c] + k[1][c] * u + k[2][c] * u * u + k[3][c] * u * u * u;
            EXPECT_NEAR(got[c], expected, 1e-4 * (1 + std::fabs(expected))) << "position " << position << " lane " << c;
        }
        EXPECT_EQ(t.w, 1.0f);
    }

    // Times: negative samples frame 0, past the end the last segment at u = 1.
    Math::Vector4 early{}, late{};
    EXPECT_TRUE(animation->GetJointTranslation(&early, 7, -3.0f));
    EXPECT_FLOAT_EQ(early.x, 1.0f);
    EXPECT_TRUE(animation->GetJointTranslation(&late, 7, 100.0f));
    EXPECT_FLOAT_EQ(late.x, 100 - 8 + 4 - 2);
    EXPECT_EQ(animation->PositionFromSeconds(100.0f), kFrames * 65536);
    EXPECT_EQ(animation->PositionFromSeconds(std::nanf("")), 0);
    Math::Quaternion q;
    EXPECT_FALSE(animation->GetJointRotation(&q, 7, 0.0f)) << "no rotation curve";
    EXPECT_FALSE(animation->GetJointTranslation(&late, 8, 0.0f)) << "no such joint";
    animation->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(G2AAnimation, VersionsAndPackedHeaderWords)
{
    struct Case {
        const char* version;
        bool allocates;  // passes the header
    };
    const Case cases[] = {{"0000", false}, {"0600", false}, {"0150", false}, {"0500", true}};
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        G2ASpec spec = ThreeSegmentSpec();
        spec.version = c.version;
        EXPECT_EQ(Load(testsupport::BuildG2A(spec).bytes, &allocator), nullptr) << c.version;
        EXPECT_EQ(allocator.FreeCount(), c.allocates ? 1 : 0) << c.version;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.version;
    }

    struct Word {
        uint32_t word;
        int32_t expected;
    };
    const Word words[] = {{0x30303130, 2}, {0x30303230, 2}, {0x30303330, 2}, {0x30303430, 0},
                          {0x30303530, 2}, {0x30303630, 1}, {0, 1}};
    for (const Word& w : words)
        EXPECT_EQ(qmgl::ClassifyG2AVersion(w.word), w.expected) << std::hex << w.word;

    // "0200": the word at 18 is the entry count; "0300": count and kind.
    testsupport::RecordingAllocator allocator;
    G2ASpec old;
    old.version = "0200";
    old.entries.resize(5);
    CG2AAnimation* a = Load(testsupport::BuildG2A(old).bytes, &allocator);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetEntryCount(), 5);
    EXPECT_EQ(a->GetKind(), 0);
    EXPECT_EQ(a->GetRemapFlag(), 0u);
    a->ReleaseReference();
    G2ASpec packed = old;
    packed.version = "0400";
    packed.kind = 2;
    packed.targetIndex = 9;
    std::vector<uint8_t> bytes = testsupport::BuildG2A(packed).bytes;
    EXPECT_EQ(bytes[18], 0x52);
    a = Load(bytes, &allocator);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetEntryCount(), 5);
    EXPECT_EQ(a->GetKind(), 2);
    EXPECT_EQ(a->GetTargetIndex(), 9);
    EXPECT_EQ(a->GetRemapFlag(), 0x7FFFFFFFu);
    a->ReleaseReference();
}

TEST(G2AAnimation, PackedTermsDecodeTwentyBitSignedFields)
{
    struct Case {
        const char* name;
        uint64_t word;
        int component;
        float expected;
    };
    const Case cases[] = {
        {"exponent 15, x = 0x7FFFF", testsupport::PackG2ATerm(15, 0x7FFFF, 0, 0), 0, 524287.0f},
        {"exponent 0, x = 1", testsupport::PackG2ATerm(0, 1, 0, 0), 0, 1.0f / 32768.0f},
        {"negative x", testsupport::PackG2ATerm(15, -1, 0, 0), 0, -1.0f},
        {"most negative y", testsupport::PackG2ATerm(15, 0, -524288, 0), 1, -524288.0f},
        {"z beside a full x", testsupport::PackG2ATerm(16 - 1, 0x7FFFF, 0, 3), 2, 3.0f},
        {"exponent 14 halves", testsupport::PackG2ATerm(14, 0, 0, 5), 2, 2.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::DecodeG2ATerm(c.word, c.component), c.expected) << c.name;
}

TEST(G2AAnimation, RotationVectorHelpers)
{
    const Math::Vector4 tiny{1e-6f, -2e-6f, 0, 0};
    const Math::Quaternion q = qmgl::RotationVectorToQuaternion(tiny);
    EXPECT_FLOAT_EQ(q.x, 0.5e-6f);
    EXPECT_FLOAT_EQ(q.y, -1e-6f);
    EXPECT_FLOAT_EQ(q.w, std::cos(std::sqrt(5e-12f) / 2));
    const Math::Vector4 r{0.3f, -0.2f, 0.9f, 0};
    const Math::Vector4 back = qmgl::QuaternionToRotationVector(qmgl::RotationVectorToQuaternion(r));
    EXPECT_NEAR(back.x, r.x, 1e-6f);
    EXPECT_NEAR(back.y, r.y, 1e-6f);
    EXPECT_NEAR(back.z, r.z, 1e-6f);
    EXPECT_EQ(back.w, 0.0f);
}

// One entry with a rotation and a scale curve (no translation), constant.
G2ASpec RotationAndScaleSpec()
{
    G2ACurveSpec rotation{0, {0}, {G2ACubic({0, 0, 0.5f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0})}};
    G2ACurveSpec scale{2, {}, {G2ACubic({2, 3, 4}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0})}};
    G2ASpec spec;
    spec.frameCount = 10;
    spec.entries.push_back({1, {rotation, scale}});
    spec.entries.push_back({2, {}});
    return spec;
}

TEST(G2AAnimation, BindRecordsFillMissingCurves)
{
    testsupport::RecordingAllocator allocator;
    CG2AAnimation* animation = Load(testsupport::BuildG2A(RotationAndScaleSpec()).bytes, &allocator);
    ASSERT_NE(animation, nullptr);
    S_JOINT_RECORD bind[2];
    bind[1].scale = Math::Vector4{5, 6, 7, 1.0e-45f};  // parent word behind the scale
    bind[1].rotation = Math::Quaternion{0, 1, 0, 0};
    bind[1].position = Math::Vector4{8, 9, 10, 1};
    const Math::Quaternion half = qmgl::RotationVectorToQuaternion(Math::Vector4{0, 0, 0.5f, 0});

    S_JOINT_RECORD r{};
    r.position = Math::Vector4{-1, -1, -1, -1};
    animation->BlendSampleWithBind(&r, 0, 0, 0.0f, bind, 1);
    EXPECT_EQ(r.position.x, 8.0f) << "bind translation even at weight 0";
    EXPECT_EQ(r.position.w, 1.0f);
    EXPECT_EQ(r.scale.x, 0.0f) << "weight 0 keeps the record's scale";

    animation->SampleWithBind(&r, 0, 0, bind, 1);
    EXPECT_FLOAT_EQ(r.rotation.z, half.z);
    EXPECT_FLOAT_EQ(r.rotation.w, half.w);
    EXPECT_EQ(r.scale.x, 2.0f);
    EXPECT_EQ(r.position.z, 10.0f);

    // An entry without curves takes every vector of the bind record.
    animation->SampleWithBind(&r, 1, 0, bind, 1);
    EXPECT_EQ(std::memcmp(&r, &bind[1], sizeof(r)), 0);
    animation->SampleVectorWithBind(&r, 0, 0, bind, 1);
    EXPECT_EQ(r.rotation.z, 0.5f);
    EXPECT_EQ(r.rotation.w, 0.0f);

    // The no-bind form leaves what is missing.
    S_JOINT_RECORD plain{};
    plain.position = Math::Vector4{1, 2, 3, 4};
    animation->Sample(&plain, 0, 0);
    EXPECT_EQ(plain.position.w, 4.0f);
    EXPECT_EQ(plain.scale.z, 4.0f);

    // Additive: weight 1 applies the whole rotation and scale, translation untouched.
    S_JOINT_RECORD add{};
    add.rotation = Math::Quaternion{0, 0, 0, 1};
    add.scale = Math::Vector4{1, 1, 1, 0};
    add.position = Math::Vector4{1, 1, 1, 1};
    animation->AddSample(&add, 0, 0, 1.0f);
    EXPECT_NEAR(add.rotation.z, half.z, 1e-6f);
    EXPECT_FLOAT_EQ(add.scale.y, 3.0f);
    EXPECT_EQ(add.position.x, 1.0f);

    Math::Matrix44 m;
    animation->SampleMatrixWithBind(&m, 0, 0, bind, 1);
    EXPECT_NEAR(m.r[0].x, 2 * std::cos(0.5f), 1e-5f);
    EXPECT_EQ(m.r[3].x, 8.0f);
    EXPECT_EQ(m.r[3].w, 1.0f);
    EXPECT_TRUE(animation->GetJointMatrix(&m, 2, 0.0f));
    EXPECT_EQ(m.r[0].x, 1.0f) << "identity without curves";
    animation->ReleaseReference();
}

TEST(G2AAnimation, MorphWeightsAreThreePerEntry)
{
    testsupport::RecordingAllocator allocator;
    G2ASpec spec;
    spec.version = "0400";
    spec.kind = 2;
    spec.frameCount = 4;
    for (int e = 0; e < 2; ++e) {
        const float base = float(3 * e);
        spec.entries.push_back({uint16_t(e), {G2ACurveSpec{0, {}, {G2ACubic({base, base + 1, base + 2}, {}, {}, {})}}}});
    }
    spec.entries.push_back({2, {}});
    CG2AAnimation* animation = Load(testsupport::BuildG2A(spec).bytes, &allocator);
    ASSERT_NE(animation, nullptr);
    float weights[9];
    std::fill(std::begin(weights), std::end(weights), -1.0f);
    animation->EvaluateFirstCurves(weights, 20, 0);
    const float expected[9] = {0, 1, 2, 3, 4, 5, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(weights[i], expected[i]) << i;
    animation->ReleaseReference();
}

TEST(G2AAnimation, CurvesOutsideTheirAreasAreRefused)
{
    struct Case {
        const char* name;
        void (*breakIt)(G2ASpec&);
    };
    const Case cases[] = {
        {"curve area too small", [](G2ASpec& s) { s.curveBytesOverride = 12; }},
        {"entry starts past the area", [](G2ASpec& s) { s.entries[0].positionOverride = 100; }},
        {"four curves", [](G2ASpec& s) { s.entries[0].curveCountOverride = 4; }},
        {"two curves where one is", [](G2ASpec& s) { s.entries[0].curveCountOverride = 2; }},
        {"record past the table", [](G2ASpec& s) { s.entries[0].curves[0].firstRecordOverride = 1; }},
        {"equal key frames", [](G2ASpec& s) { s.entries[0].curves[0].keys = {0, 10, 10}; }},
        {"descending keys", [](G2ASpec& s) { s.entries[0].curves[0].keys = {0, 25, 10}; }},
        {"key at the frame count", [](G2ASpec& s) { s.entries[0].curves[0].keys = {0, 10, kFrames}; }},
        {"frame count 0", [](G2ASpec& s) { s.frameCount = 0; }},
        {"frames past the signed position", [](G2ASpec& s) { s.frameCount = kG2AMaxFrames + 1; }},
        {"record count past the limit", [](G2ASpec& s) { s.recordCountOverride = 0x7FFFFFFF; }},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        G2ASpec spec = ThreeSegmentSpec();
        c.breakIt(spec);
        EXPECT_EQ(Load(testsupport::BuildG2A(spec).bytes, &allocator), nullptr) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
    // A curve without keys spans the whole animation and loads.
    testsupport::RecordingAllocator allocator;
    CG2AAnimation* flat = Load(testsupport::BuildG2A(RotationAndScaleSpec()).bytes, &allocator);
    ASSERT_NE(flat, nullptr);
    flat->ReleaseReference();
    // The longest animation loads, and its end is the largest position.
    G2ASpec longest = ThreeSegmentSpec();
    longest.frameCount = kG2AMaxFrames;
    CG2AAnimation* animation = Load(testsupport::BuildG2A(longest).bytes, &allocator);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->PositionFromSeconds(1.0e9f), int32_t{kG2AMaxFrames} * 65536);
    animation->ReleaseReference();
}

TEST(G2AAnimation, EveryTruncatedPrefixIsRefusedWithNothingLeft)
{
    for (const char* version : {"0200", "0300", "0400"}) {
        G2ASpec spec = ThreeSegmentSpec();
        spec.version = version;
        const std::vector<uint8_t> bytes = testsupport::BuildG2A(spec).bytes;
        testsupport::RecordingAllocator allocator;
        for (size_t size = 0; size < bytes.size(); ++size) {
            const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_EQ(Load(prefix, &allocator), nullptr) << version << " size " << size;
            ASSERT_EQ(allocator.LiveCount(), 0) << version << " size " << size;
        }
        CG2AAnimation* whole = Load(bytes, &allocator);
        ASSERT_NE(whole, nullptr) << version;
        whole->ReleaseReference();
        allocator.FailNext(1);
        EXPECT_EQ(Load(bytes, &allocator), nullptr) << "failed allocation";
    }
}

TEST(G2AAnimation, WeightChannelKernelClampsIntoItsKnots)
{
    // Curve 0: two knots (end-times 1 and 3) from knot 1; coefficients per segment.
    std::vector<float> table(32, 0.0f);
    const int32_t knots = 2, first = 1;
    std::memcpy(&table[1], &knots, 4);
    std::memcpy(&table[2], &first, 4);
    table[4 * (knots + first)] = 1.0f;
    table[4 * (knots + first) + 1] = 3.0f;
    // Segment 0: u^3 form c0 u^3 + ... + c3: value 10 + u; segment 1: 20 + 2u.
    const float s0[4] = {0, 0, 1, 10}, s1[4] = {0, 0, 2, 20};
    std::memcpy(&table[4 * first], s0, sizeof(s0));
    std::memcpy(&table[4 * (first + 1)], s1, sizeof(s1));
    EXPECT_FLOAT_EQ(qmgl::EvaluateCubicCurve(table.data(), 0, 0.5f), 10.5f);
    EXPECT_FLOAT_EQ(qmgl::EvaluateCubicCurve(table.data(), 0, 2.0f), 21.0f);
    EXPECT_FLOAT_EQ(qmgl::EvaluateCubicCurve(table.data(), 0, 9.0f), 20.0f + 2.0f * 4.0f) << "clamped to the last";
    const int32_t none = 0;
    std::memcpy(&table[1], &none, 4);
    EXPECT_EQ(qmgl::EvaluateCubicCurve(table.data(), 0, 1.0f), 0.0f) << "no knots";
}

}  // namespace g2atest
