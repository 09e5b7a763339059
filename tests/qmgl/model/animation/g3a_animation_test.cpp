#include "qmgl/model/animation/g3a_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/animation/g3a_blocks.h"
#include "support/model/g3a_writer.h"
#include "support/recording_allocator.h"

namespace g3atest {

using qmgl::CG3AAnimation;
using qmgl::S_JOINT_RECORD;
using testsupport::G3ABlockSpec;
using testsupport::G3ASpec;
using testsupport::G3ATrackSpec;

CG3AAnimation* Load(const std::vector<uint8_t>& bytes, qmgl::IMemoryAllocator* allocator)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return qmgl::LoadG3AAnimation(&stream, allocator);
}

// Every test starts and ends with the process-wide switches as at start-up.
class G3AAnimation : public ::testing::Test {
protected:
    void SetUp() override { qmgl::ResetG3ASwitches(); }
    void TearDown() override { qmgl::ResetG3ASwitches(); }
    testsupport::RecordingAllocator allocator;
};

// A track of `type` whose every block has the given coefficients.
G3ATrackSpec Track(int32_t joint, int32_t type, int32_t k, const G3ABlockSpec& block)
{
    G3ATrackSpec track;
    track.jointId = joint;
    track.channels.assign(size_t(qmgl::G3AChannelCount(type)), std::vector<G3ABlockSpec>(size_t(k), block));
    return track;
}

TEST_F(G3AAnimation, BlockSplitsAndSizesFollowTheQualityBands)
{
    struct Case {
        int32_t n;
        float q;
        int32_t d, a, e;
    };
    // Products are taken in single precision: (1 - 0.85 - 0.05) x 160 is
    // just below 16.
    const Case cases[] = {
        {64, 0.3f, 26, 64, 64},  {64, 0.0f, 64, 64, 64}, {40, 0.5f, 4, 32, 40},  {40, 0.7f, 4, 8, 32},
        {40, 0.85f, 2, 2, 15},   {32, 0.95f, 0, 0, 6},   {128, 1.0f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const qmgl::S_G3A_BLOCK_SPLIT s = qmgl::G3ABlockSplit(c.n, c.q);
        EXPECT_EQ(s.d, c.d) << c.n << " " << c.q;
        EXPECT_EQ(s.a, c.a) << c.n << " " << c.q;
        EXPECT_EQ(s.e, c.e) << c.n << " " << c.q;
        const testsupport::G3ASplit oracle = testsupport::G3AWriterSplit(c.n, c.q);
        EXPECT_EQ(s.d, oracle.d);
        EXPECT_EQ(s.a, oracle.a);
        EXPECT_EQ(s.e, oracle.e);
    }
    EXPECT_EQ(qmgl::G3ABlockSize(64, 40, 0.3f), 132u);
    EXPECT_EQ(qmgl::G3ABlockSize(64, 20, 0.3f), 80u) << "all 32-bit";
    EXPECT_EQ(qmgl::G3ABlockSize(40, 36, 0.7f), 2u * 4 + 8 + 32);
    EXPECT_EQ(qmgl::G3ABlockSize(32, 10, 0.95f), 6u);

    EXPECT_EQ(qmgl::G3AChannelCount(6), 10);
    EXPECT_EQ(qmgl::G3AChannelCount(9), 0);
    EXPECT_EQ(qmgl::G3AChannelKind(5, 0), 2);
    EXPECT_EQ(qmgl::G3AChannelKind(5, 3), 1);
    EXPECT_EQ(qmgl::G3AChannelKind(5, 6), 0);
    EXPECT_EQ(qmgl::G3AChannelKind(4, 3), 1);
    EXPECT_EQ(qmgl::G3AChannelKind(4, 4), 0);
    EXPECT_EQ(qmgl::G3ABlockIndex(1.0f, 8), 7);
    EXPECT_EQ(qmgl::G3ABlockPosition(1.0f, 8), 4);
    EXPECT_EQ(qmgl::G3ABlockIndex(-1.0f, 8), 0);
}

TEST_F(G3AAnimation, SmallFloatsKeepSignExponentAndMantissa)
{
    for (float v : {1.0f, -0.75f, 3.5f, 0.0f, -1024.0f})
        EXPECT_EQ(qmgl::G3AHalfToFloat(testsupport::G3AHalfBits(v)), v) << v;
    for (float v : {1.0f, -1.25f, 0.375f, 96.0f})
        EXPECT_EQ(qmgl::G3AQuarterToFloat(testsupport::G3AQuarterBits(v)), v) << v;
}

double DirectDct(const std::vector<float>& x, float base, int32_t n, int32_t frame)
{
    double sum = x[0] / 2.0;
    for (size_t i = 1; i < x.size(); ++i)
        sum += x[i] * std::cos(3.14159265358979323846 * double(i) * (frame + 0.5) / n);
    return base + sum / (n / 2.0);
}

TEST_F(G3AAnimation, DecodingEqualsTheDirectCosineSum)
{
    // Qualities that put coefficients in all three precisions; values each
    // precision holds exactly.
    struct Case {
        int32_t n;
        float q;
    };
    for (const Case& c : {Case{8, 0.3f}, Case{16, 0.7f}, Case{12, 0.55f}, Case{64, 0.75f}}) {
        std::vector<float> x;
        for (int32_t i = 0; i < c.n; ++i)
            x.push_back((i % 2 == 0 ? 1.0f : -1.0f) * (0.25f + 0.25f * float(i % 4)));
        G3ASpec spec;
        spec.type = 1;
        spec.blockLength = c.n;
        spec.blockCount = 2;
        spec.tracks.push_back(Track(0, 1, 2, G3ABlockSpec{2.0f, c.q, x}));
        CG3AAnimation* a = Load(testsupport::BuildG3A(spec), &allocator);
        ASSERT_NE(a, nullptr) << c.n;
        const qmgl::G3ATrack* track = a->GetTrack(0);
        const qmgl::S_G3A_BLOCK_SPLIT split = qmgl::G3ABlockSplit(c.n, c.q);
        std::vector<float> kept(x.begin(), x.begin() + split.e);
        for (int32_t frame = 0; frame < c.n; ++frame)
            EXPECT_EQ(track->DecodeChannel(a->GetCoefficients(), 1, 1, frame), 2.0f) << "coefficients off";
        qmgl::SetG3ACoefficientsOff(false);
        for (bool table : {false, true}) {
            if (table) {
                ASSERT_TRUE(qmgl::BuildG3ACosineTable(&allocator));
            }
            for (bool stored : {true, false}) {
                qmgl::SetG3AStoredOffsets(stored);
                for (int32_t frame = 0; frame < c.n; ++frame) {
                    const double expected = DirectDct(kept, 2.0f, c.n, frame);
                    EXPECT_NEAR(track->DecodeChannel(a->GetCoefficients(), 2, 1, frame), expected, 2e-5)
                        << "N " << c.n << " frame " << frame << " table " << table << " stored " << stored;
                }
            }
        }
        qmgl::ResetG3ASwitches();
        a->ReleaseReference();
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST_F(G3AAnimation, SampledJointsTakeMissingPartsFromTheBind)
{
    S_JOINT_RECORD bind[3] = {};
    bind[2].scale = Math::Vector4{4, 5, 6, 0};
    bind[2].position = Math::Vector4{7, 8, 9, 1};
    S_JOINT_RECORD out{};

    // Type 1: three rotation lanes, bind scale and position, w left at 0.
    G3ASpec spec;
    spec.type = 1;
    spec.tracks.push_back(Track(2, 1, 1, G3ABlockSpec{0.5f, 0.0f, {}}));
    CG3AAnimation* a = Load(testsupport::BuildG3A(spec), &allocator);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->SampleJoint(&out, 0.0f, bind, 2, nullptr));
    EXPECT_EQ(out.rotation.x, 0.5f);
    EXPECT_EQ(out.rotation.w, 0.0f) << "a cleared sample's fourth lane";
    EXPECT_EQ(out.scale.y, 5.0f);
    EXPECT_EQ(out.position.z, 9.0f);
    EXPECT_FALSE(a->SampleJoint(&out, 0.0f, bind, 1, nullptr)) << "a track of another joint";
    EXPECT_FALSE(a->SampleJoint(&out, 0.0f, bind, -1, nullptr));
    a->ReleaseReference();

    // Type 6 through the id table: scale, a normalised quaternion, translation.
    spec.type = 6;
    spec.idMode = 1;
    spec.tracks = {Track(5, 6, 2, G3ABlockSpec{2.0f, 0.0f, {}})};
    a = Load(testsupport::BuildG3A(spec), &allocator);
    ASSERT_NE(a, nullptr);
    alignas(8) uint8_t skeletonBytes[sizeof(qmgl::S_G1M_SKELETON) + 12] = {};
    auto* skeleton = reinterpret_cast<qmgl::S_G1M_SKELETON*>(skeletonBytes);
    skeleton->idCount = 6;
    skeleton->jointCount = 3;
    reinterpret_cast<int16_t*>(skeletonBytes + sizeof(qmgl::S_G1M_SKELETON))[5] = 2;
    // A frame limit far past the last block holds the last one.
    ASSERT_TRUE(a->SampleJoint(&out, 1.0e6f, bind, 2, skeleton));
    EXPECT_EQ(out.scale.x, 2.0f);
    EXPECT_EQ(out.rotation.w, 0.5f) << "(2, 2, 2, 2) normalised";
    EXPECT_EQ(out.position.x, 2.0f);
    EXPECT_EQ(out.position.w, 0.0f);
    a->ReleaseReference();

    spec.idMode = 2;
    a = Load(testsupport::BuildG3A(spec), &allocator);
    EXPECT_FALSE(a->SampleJoint(&out, 0.0f, bind, 2, skeleton)) << "unknown id mode";
    a->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST_F(G3AAnimation, FilesThatLeaveTheirAreasAreRefused)
{
    const std::vector<float> four{1, 0.5f, 0.25f, 0.125f};
    struct Case {
        const char* name;
        void (*breakIt)(G3ASpec&);
    };
    const Case cases[] = {
        {"total size below the tracks", [](G3ASpec& s) { s.totalSizeOverride = 60; }},
        {"total size below the header", [](G3ASpec& s) { s.totalSizeOverride = 8; }},
        {"block length 0", [](G3ASpec& s) { s.blockLength = 0; }},
        {"no blocks", [](G3ASpec& s) { s.blockCount = 0; s.tracks[0].channels.assign(3, {}); }},
        {"more coefficients than frames", [](G3ASpec& s) { s.tracks[0].channels[1][0].countOverride = 9; }},
        {"a channel start past the area", [](G3ASpec& s) { s.tracks[0].startOverrides = {-1, -1, 1000}; }},
        {"a count that runs past the area", [](G3ASpec& s) { s.tracks[0].channels[2][0].countOverride = 8; }},
        {"a quality that is no number", [](G3ASpec& s) { s.tracks[0].channels[0][0].quality = std::nanf(""); }},
        {"version 0200", [](G3ASpec& s) { s.version = "0200"; }},
    };
    for (const Case& c : cases) {
        G3ASpec spec;
        spec.type = 1;
        spec.tracks.push_back(Track(0, 1, 1, G3ABlockSpec{0.0f, 0.0f, four}));
        c.breakIt(spec);
        EXPECT_EQ(Load(testsupport::BuildG3A(spec), &allocator), nullptr) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }

    G3ASpec spec;
    spec.type = 5;
    spec.blockCount = 2;
    spec.tracks.push_back(Track(0, 5, 2, G3ABlockSpec{0.0f, 0.5f, four}));
    const std::vector<uint8_t> bytes = testsupport::BuildG3A(spec);
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_EQ(Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(size)), &allocator), nullptr)
            << size;
        ASSERT_EQ(allocator.LiveCount(), 0) << size;
    }
    CG3AAnimation* whole = Load(bytes, &allocator);
    ASSERT_NE(whole, nullptr);
    whole->ReleaseReference();
}

}  // namespace g3atest
