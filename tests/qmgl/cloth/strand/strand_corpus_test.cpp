// The strand section as the G1M writer lays it out in each of its three
// layouts, read back by the model reader, and the seeds of the strand
// set-up fuzz target, which are the writer's sections: this test checks
// that the files in tests/corpus/strand_setup are what the writer makes,
// and rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../strand_rig.h"
#include "strand_section.h"
#include "support/seed_corpus.h"

namespace {

using strandtest::StrandSection;

uint32_t Word(const uint8_t* p, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, p + at, 4);
    return v;
}

const uint8_t* Pointer(const uint8_t* p, uint32_t at)
{
    const uint8_t* v = nullptr;
    std::memcpy(&v, p + at, sizeof(v));
    return v;
}

StrandSection Attached()
{
    StrandSection s = StrandSection::WithEveryTable();
    s.attachments.push_back({2, {2u, 5u}});
    return s;
}

TEST(StrandSectionWriter, EachLayoutReadsBackAsTheSameRecord)
{
    struct Case {
        const char* version;
        bool attachments;  // the 20-byte header has no attachment count
        bool block;        // the parameters in a sized block
    };
    const Case cases[] = {{"9200", false, false}, {"0300", false, true}, {"1300", true, true}};
    for (const Case& c : cases) {
        StrandSection section = Attached();
        section.fixed[0] = 0x5A;
        testsupport::G1MStrandSectionSpec spec = section.Spec();
        spec.frames = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 0, -1, 0, 0, 0, 0, 1}};
        StrandSection::LoadedModel loaded(StrandSection::ModelFile({spec, spec}, c.version));
        ASSERT_NE(loaded.model, nullptr) << c.version;
        const uint8_t* table = loaded.model->GetCloth(4);
        ASSERT_NE(table, nullptr) << c.version;
        ASSERT_EQ(Word(table, 0), 2u) << c.version;
        for (uint32_t k = 0; k < 2; ++k) {
            const uint8_t* r = table + 8 + k * qmgl::kStrandSectionBytes;
            EXPECT_EQ(Word(r, 4), 6u) << c.version;
            EXPECT_EQ(Word(r, 8), 2u) << c.version;
            EXPECT_EQ(Word(r, 12), 1u) << c.version;
            EXPECT_EQ(Word(r, 16), 1u) << c.version;
            EXPECT_EQ(Word(r, 20), c.attachments ? 2u : 0u) << c.version;
            const uint8_t* block = Pointer(r, qmgl::kStrandSectionBlock);
            ASSERT_EQ(block != nullptr, c.block) << c.version;
            // The fixed bytes, or the block's first 64 record bytes.
            EXPECT_EQ(r[qmgl::kStrandSectionParameters], c.block ? 0x00 : 0x5A) << c.version;
            if (c.block) {
                EXPECT_EQ(Word(block, 0), 8u + 132u) << c.version;
                EXPECT_EQ(block[8 + 4], 1) << c.version;  // UseBending
            }
            EXPECT_EQ(Word(Pointer(r, qmgl::kStrandSectionStarts), 4), 3u) << c.version;
            float frame[9] = {};
            std::memcpy(frame, Pointer(r, qmgl::kStrandSectionFrames) + 36, sizeof(frame));
            EXPECT_EQ(frame[1], 1.0f) << c.version;
            EXPECT_EQ(frame[3], -1.0f) << c.version;
            const uint8_t* nodes = Pointer(r, qmgl::kStrandSectionNodes);
            float y = 0.0f;
            std::memcpy(&y, nodes + 28 * 2 + 4, 4);
            EXPECT_EQ(y, -2.0f) << c.version;
            EXPECT_EQ(Word(nodes, 28 * 4 + 16), 1u) << c.version;  // strand word
            EXPECT_EQ(Word(Pointer(r, qmgl::kStrandSectionBindings), 4), 3u) << c.version;
            if (c.attachments) {
                const uint8_t* items = Pointer(r, qmgl::kStrandSectionAttachments);
                EXPECT_EQ(Word(items, 16), 2u);
                uint16_t total = 0;
                std::memcpy(&total, items + 16 + 6, 2);
                EXPECT_EQ(total, 16u);
                EXPECT_EQ(Word(Pointer(items, 16 + 8), 4), 5u);  // the second item's target
            }
            // Every layout sets a part up.
            strandtest::Rig rig;
            const std::vector<uint8_t> shapes(112, 0);
            const qmgl::StrandCollisionGroup groups[1] = {{1, 1, shapes.data()}};
            EXPECT_TRUE(rig.part->Setup(r, groups, 1, nullptr, nullptr)) << c.version;
        }
    }
}

TEST(StrandSectionWriter, HostileTotalsAreCutOrRefusedByTheReader)
{
    // A total below the head's 8 bytes: the reader refuses the file.
    StrandSection shortHead = Attached();
    shortHead.attachments[0].totalOverride = 7;
    EXPECT_EQ(shortHead.Build(), nullptr);
    // A total that cuts the payload: the file reads, the record's payload
    // is the cut one, and the set-up refuses the cut word.
    StrandSection cut = Attached();
    cut.attachments[0].totalOverride = 8 + 6;
    const uint8_t* record = cut.Build();
    ASSERT_NE(record, nullptr);
    uint16_t total = 0;
    std::memcpy(&total, Pointer(record, qmgl::kStrandSectionAttachments) + 6, 2);
    EXPECT_EQ(total, 14u);
    strandtest::Rig rig;
    EXPECT_FALSE(rig.part->Setup(record, nullptr, 0, nullptr, nullptr));
}

testsupport::SeedFiles StrandCorpusSeeds()
{
    testsupport::SeedFiles seeds;
    const auto add = [&seeds](const char* name, const StrandSection& s, const char* version = "1300") {
        seeds.emplace_back(name, StrandSection::ModelFile({s.Spec()}, version));
    };
    StrandSection ghosts = StrandSection::Hanging(2, 2, 1.5f);
    ghosts.Options(true, true);
    add("two_strands_ghosts", ghosts);
    StrandSection fixed = StrandSection::Hanging(1, 4);
    const float gravity = 1.0f;
    std::memcpy(fixed.fixed, &gravity, 4);
    fixed.fixed[4] = 1;
    add("fixed_parameters", fixed, "9200");
    add("block_short_header", ghosts, "0300");
    StrandSection shapes = StrandSection::Hanging(3, 3);
    shapes.Options(true, false);
    shapes.groups = {0, 1};
    add("three_strands_shapes", shapes);
    add("attachments", Attached());
    StrandSection grid = Attached();
    grid.parameters[6] = 1;  // friction: a volume grid
    grid.nodes[1].strandWord |= 0x80000000u;
    add("pinned_with_grid", grid);
    // Hostile: a strand of one data node, an attachment total that cuts a
    // word, and a node count below the nodes written.
    StrandSection oneNode = StrandSection::Hanging(2, 2);
    oneNode.starts = {0, 1};
    oneNode.nodes.resize(3);
    add("one_node_strand", oneNode);
    StrandSection cut = Attached();
    cut.attachments[0].totalOverride = 8 + 6;
    add("short_attachment", cut);
    StrandSection lying = Attached();
    lying.nodeCountOverride = 2;
    add("node_count_lies", lying);
    return seeds;
}

TEST(StrandSectionWriter, FuzzSeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("strand_setup", StrandCorpusSeeds());
}

}  // namespace
