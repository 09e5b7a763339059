#include "rtm/rtm_event_body.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/rtm/rtm_event_writer.h"
#include "support/seed_corpus.h"

namespace {

using Rtm::RtmEventBody;
using testsupport::RtmEventBodySpec;

RtmEventBodySpec FullBodySpec()
{
    RtmEventBodySpec spec;
    spec.header.position = {1.0f, 2.0f, 3.0f};
    spec.header.yaw = 90.0f;
    spec.header.pitch = 10.0f;
    spec.header.roll = -5.0f;
    spec.header.endFrame = 120.0f;
    spec.header.stageIds = {4, -1, 9};
    testsupport::RtmOriginKeySpec wrapping;
    wrapping.start = 0xFFF0;
    wrapping.length = 0x20;
    wrapping.curves = {0, 1, 2, 3, 4, 5};
    spec.originTracks = {{testsupport::RtmOriginKeySpec{10, 20, {7, 7, 7, 7, 7, 7}}, wrapping}, {}};
    testsupport::RtmStageKeySpec stage;
    stage.start = 30.0f;
    stage.length = 12.0f;
    stage.ids = {5, 7, -1, -1, -1, -1, -1, 2};
    spec.stageKeys = {stage};
    testsupport::RtmStageMotionTrackSpec motion;
    motion.objectKey[0] = 'o';
    motion.objectKey[31] = 'k';
    motion.keys = {testsupport::RtmStageMotionKeySpec{2.0f, 8.0f, 3, {1, 2, 0xFFFF}}};
    spec.stageMotions = {motion, testsupport::RtmStageMotionTrackSpec{}};
    return spec;
}

TEST(RtmEventBody, ReadsHeaderTracksAndStageEntries)
{
    const testsupport::RtmTableFile file = testsupport::BuildRtmEventBody(FullBodySpec());
    RtmEventBody body;
    ASSERT_TRUE(body.Open(file.bytes.data(), file.bytes.size()));
    const Rtm::RtmEventHeader& h = body.Header();
    EXPECT_EQ(h.position, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(h.yaw, 90.0f);
    EXPECT_EQ(h.pitch, 10.0f);
    EXPECT_EQ(h.roll, -5.0f);
    EXPECT_EQ(h.endFrame, 120.0f);
    EXPECT_EQ(h.stageIds, (std::array<int32_t, 3>{4, -1, 9}));

    std::vector<Rtm::RtmOriginTrack> tracks;
    body.ReadOriginTracks(&tracks);
    ASSERT_EQ(tracks.size(), 2u);
    ASSERT_EQ(tracks[0].size(), 2u);
    EXPECT_EQ(tracks[0][0].start, 10);
    EXPECT_EQ(tracks[0][0].end, 30);
    EXPECT_EQ(tracks[0][1].end, 0x10) << "the end is a 16-bit sum";
    EXPECT_EQ(tracks[0][1].curves, (std::array<uint16_t, 6>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(tracks[1].empty());

    std::vector<Rtm::RtmStageKey> stages;
    body.ReadStageKeys(&stages);
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].start, 30.0f);
    EXPECT_EQ(stages[0].end, 42.0f);
    EXPECT_EQ(stages[0].ids, (std::array<int32_t, 8>{5, 7, -1, -1, -1, -1, -1, 2}));

    ASSERT_EQ(body.StageMotions().Count(), 2u);
    Rtm::RtmStageMotionTrack motion;
    body.ReadStageMotionTrack(0, &motion);
    EXPECT_EQ(motion.objectKey[0], 'o');
    EXPECT_EQ(motion.objectKey[31], 'k');
    ASSERT_EQ(motion.keys.size(), 1u);
    EXPECT_EQ(motion.keys[0].end, 10.0f);
    EXPECT_EQ(motion.keys[0].motion, 3);
    EXPECT_EQ(motion.keys[0].curves, (std::array<uint16_t, 3>{1, 2, 0xFFFF}));
    body.ReadStageMotionTrack(1, &motion);
    EXPECT_TRUE(motion.keys.empty());
}

// Offsets, sizes and counts are checked at every level instead of being
// trusted; a body that does not hold its required entries counts as
// missing.
TEST(RtmEventBody, MalformedBodiesCountAsMissing)
{
    const testsupport::RtmTableFile good = testsupport::BuildRtmEventBody(FullBodySpec());
    const uint32_t size = static_cast<uint32_t>(good.bytes.size());
    struct Case {
        const char* name;
        size_t position;
        uint32_t value;
    };
    std::vector<Case> cases = {
        {"15 entries", 0, 15},
        {"count past the image", 0, 0x10000000u},
        {"header of 44 bytes", good.sizeWords[0], 44},
    };
    for (uint32_t entry : {1u, 3u, 6u, 14u, 15u}) {
        cases.push_back({"offset past the image", good.offsetWords[entry], size});
        cases.push_back({"size past the image", good.sizeWords[entry], size});
        cases.push_back({"not a table", good.sizeWords[entry], 3});
        cases.push_back({"pairs past the entry", good.entryStarts[entry], 0x1000});
    }
    cases.push_back({"stage track without entries", good.entryStarts[14], 0});
    for (const Case& c : cases) {
        testsupport::RtmTableFile file = good;
        file.Patch32(c.position, c.value);
        RtmEventBody body;
        EXPECT_FALSE(body.Open(file.bytes.data(), file.bytes.size())) << c.name << " at " << c.position;
        EXPECT_FALSE(body.IsOpen());
    }
    RtmEventBody body;
    EXPECT_FALSE(body.Open(nullptr, 0));
}

TEST(RtmEventBody, ArraysTakeOnlyWholeRecordsInsideTheirEntry)
{
    const RtmEventBodySpec spec = FullBodySpec();
    // Cut the first origin track to one key and a half, the stage keys to
    // less than one.
    testsupport::RtmTableFile origins = testsupport::BuildRtmTable({std::vector<uint8_t>(24, 1)});
    testsupport::RtmTableFile stages = testsupport::BuildRtmTable({std::vector<uint8_t>(39, 1)});
    RtmEventBody body;
    std::vector<testsupport::RtmBlob> entries(16);
    entries[0] = testsupport::BuildRtmEventHeader(spec.header);
    entries[1] = origins.bytes;
    entries[3] = testsupport::BuildRtmTable({}).bytes;
    entries[6] = entries[3];
    entries[14] = stages.bytes;
    entries[15] = entries[3];
    const testsupport::RtmTableFile file = testsupport::BuildRtmTable(entries);
    ASSERT_TRUE(body.Open(file.bytes.data(), file.bytes.size()));
    std::vector<Rtm::RtmOriginTrack> tracks;
    body.ReadOriginTracks(&tracks);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].size(), 1u);
    std::vector<Rtm::RtmStageKey> keys;
    body.ReadStageKeys(&keys);
    EXPECT_TRUE(keys.empty());
}

// Every cut of a body either opens or not, and reading never leaves the
// image (the sanitizers watch the copy).
TEST(RtmEventBody, TruncatedBodiesStayInsideTheImage)
{
    const testsupport::RtmTableFile good = testsupport::BuildRtmEventBody(FullBodySpec());
    for (size_t cut = 0; cut <= good.bytes.size(); ++cut) {
        const std::vector<uint8_t> bytes(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        RtmEventBody body;
        const bool open = body.Open(bytes.data(), bytes.size());
        EXPECT_EQ(open, cut == good.bytes.size()) << cut;
        if (!open)
            continue;
        std::vector<Rtm::RtmOriginTrack> tracks;
        body.ReadOriginTracks(&tracks);
        std::vector<Rtm::RtmStageKey> keys;
        body.ReadStageKeys(&keys);
        Rtm::RtmStageMotionTrack motion;
        for (uint32_t i = 0; i < body.StageMotions().Count(); ++i)
            body.ReadStageMotionTrack(i, &motion);
    }
}

TEST(RtmEventBody, FuzzSeedsAreWhatTheWriterMakes)
{
    RtmEventBodySpec curved = FullBodySpec();
    curved.curves = {testsupport::RtmCurveSpec{{{0.0f, 1.0f, 2.0f}, {10.0f, 3.0f, 4.0f}}}, testsupport::RtmCurveSpec{}};
    testsupport::SeedFiles seeds;
    seeds.emplace_back("full", testsupport::BuildRtmEventBody(curved).bytes);
    seeds.emplace_back("empty", testsupport::BuildRtmEventBody(RtmEventBodySpec{}).bytes);
    // Two objects: section 0 with the name at 48 and the id at 64.
    RtmEventBodySpec objects;
    testsupport::RtmBlob header(68, 0);
    header[48] = 'd';
    header[64] = 3;
    objects.objects = {testsupport::BuildRtmTable({header, {}}).bytes,
                       testsupport::BuildRtmTable({testsupport::RtmBlob(40, 0)}).bytes};
    seeds.emplace_back("objects", testsupport::BuildRtmEventBody(objects).bytes);
    testsupport::CheckOrWriteSeedCorpus("rtm_event_body", seeds);
}

}  // namespace
