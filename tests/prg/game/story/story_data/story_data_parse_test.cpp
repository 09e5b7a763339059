// The story data file: event numbering and packed code, the record kinds,
// where reading stops, and the chunks that do not fit their file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/story/story_data/data_manage.h"
#include "support/game/spd_writer.h"

namespace {

using Game::Story::DataManage;
using testsupport::SpdWriter;

// Code of `size` bytes whose bytes name their event: event e, byte b holds
// e * 16 + b.
std::vector<uint8_t> Code(uint8_t event, size_t size)
{
    std::vector<uint8_t> code(size);
    for (size_t b = 0; b < size; ++b)
        code[b] = static_cast<uint8_t>(event * 16 + b);
    return code;
}

std::vector<std::vector<uint8_t>> FiveEvents()
{
    return {Code(0, 6), Code(1, 8), Code(2, 4), Code(3, 12), Code(4, 2)};
}

bool Parse(DataManage& data, const std::vector<uint8_t>& file) { return data.Parse(file.data(), file.size()); }

TEST(StoryDataParseTest, SplitEventsMapTheirIdsToPackedCode)
{
    SpdWriter file;
    file.Header().Events(3, 1000, FiveEvents());
    DataManage data;
    ASSERT_TRUE(Parse(data, file.Bytes()));
    EXPECT_EQ(data.GetEventCount(), 5);
    EXPECT_EQ(data.GetSplit(), 3);
    EXPECT_EQ(data.GetBase(), 1000);
    EXPECT_EQ(data.GetLastId(), 1001);
    const uint8_t* block = data.GetData().code.data();
    EXPECT_EQ(data.GetData().code.size(), 32u);
    struct Case {
        int32_t id;
        int32_t event;
        size_t offset;  // in the code block: no filler between events
        uint32_t size;
    };
    const Case cases[] = {{0, 0, 0, 6}, {1, 1, 6, 8}, {2, 2, 14, 4}, {1000, 3, 18, 12}, {1001, 4, 30, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(data.IdToEventIndex(c.id), c.event) << c.id;
        const uint8_t* code = data.GetEventCode(c.id);
        ASSERT_EQ(code, block + c.offset) << c.id;
        EXPECT_EQ(data.GetEventCodeSize(c.id), c.size) << c.id;
        EXPECT_EQ(std::memcmp(code, Code(static_cast<uint8_t>(c.event), c.size).data(), c.size), 0) << c.id;
    }
    for (int32_t id : {-1, -2, 3, 4, 500, 999, 1002, 1003, 0x7FFFFFFF}) {
        EXPECT_EQ(data.GetEventCode(id), nullptr) << id;
        EXPECT_EQ(data.GetEventCodeSize(id), 0u) << id;
    }
}

TEST(StoryDataParseTest, OnlyTheWholeCodeBlockIsPaddedToWords)
{
    SpdWriter file;
    file.Events(1, 10, {Code(0, 5), Code(1, 2)});
    DataManage data;
    ASSERT_TRUE(Parse(data, file.Bytes()));
    const std::vector<uint8_t>& block = data.GetData().code;
    ASSERT_EQ(block.size(), 8u) << "7 bytes of code take two words";
    EXPECT_EQ(data.GetEventCode(10), block.data() + 5);
    EXPECT_EQ(block[7], 0) << "the padding is zero";
}

TEST(StoryDataParseTest, IdsAndIndicesAreExactInversesOverBothRanges)
{
    SpdWriter file;
    std::vector<std::vector<uint8_t>> events;
    for (uint8_t e = 0; e < 12; ++e)
        events.push_back(Code(e, 4));
    file.Events(4, 2500, events);
    DataManage data;
    ASSERT_TRUE(Parse(data, file.Bytes()));
    for (int32_t index = 0; index < data.GetEventCount(); ++index) {
        const int32_t id = data.EventIndexToId(index);
        EXPECT_EQ(id, index < 4 ? index : 2500 + index - 4);
        EXPECT_EQ(data.IdToEventIndex(id), index) << index;
    }
    for (int32_t id = -3; id < 2600; ++id) {
        const int32_t index = data.IdToEventIndex(id);
        if (index >= 0)
            EXPECT_EQ(data.EventIndexToId(index), id) << id;
        else
            EXPECT_TRUE((id >= 4 && id < 2500) || id < 0 || id > 2507) << id;
    }
    for (int32_t index : {-1, 12, 13})
        EXPECT_EQ(data.EventIndexToId(index), -1) << index;
}

TEST(StoryDataParseTest, EveryRecordKindIsConverted)
{
    SpdWriter file;
    file.Header()
        .Positions({{7, {1, 2, 3}, {0.1f, 0.2f, 0.3f}, 99}})
        .PositionLists({{{1, {1, 0, 0}, {}, 0}, {2, {2, 0, 0}, {}, 0}}, {}, {{3, {3, 0, 0}, {}, 0}}})
        .Boxes({{11, 12, {10, 20, 30}, {4, 5, 6}, {0, 0.5f, 0}}})
        .Cylinders({{21, 22, {1, 2, 3}, 8, 9, 0.25f, 1.5f}})
        .Groups({{5, 6, 7}, {}, {8}});
    DataManage data;
    ASSERT_TRUE(Parse(data, file.Bytes()));

    const Game::Story::EventPosition* p = data.GetPosition(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, 7u);
    EXPECT_EQ(p->value, 99u);
    EXPECT_EQ(p->position.z, 3.0f);
    EXPECT_EQ(p->position.w, 0.0f);
    EXPECT_EQ(p->rotation.y, 0.2f);
    EXPECT_EQ(data.GetPosition(1), nullptr);
    EXPECT_EQ(data.GetPosition(-1), nullptr);

    ASSERT_EQ(data.GetPositionListCount(), 3);
    EXPECT_EQ(data.GetPositionList(0)->count, 2u);
    EXPECT_EQ(data.GetPositionList(0)->points[1].id, 2u);
    EXPECT_EQ(data.GetPositionList(1)->count, 0u);
    EXPECT_EQ(data.GetPositionList(2)->points->position.x, 3.0f) << "lists follow one another";

    const Game::Story::EventBox* box = data.GetBox(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->id, 11u);
    EXPECT_EQ(box->value, 12u);
    EXPECT_EQ(box->shape.position.y, 20.0f);
    EXPECT_EQ(box->shape.position.w, 1.0f);
    EXPECT_EQ(box->shape.size.z, 6.0f);
    EXPECT_EQ(box->shape.size.w, 0.0f);
    EXPECT_EQ(box->shape.rotation.y, 0.5f);
    EXPECT_FALSE(box->shape.centred);

    const Game::Story::EventCylinder* cylinder = data.GetCylinder(0);
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->id, 21u);
    EXPECT_EQ(cylinder->value, 22u);
    EXPECT_EQ(cylinder->shape.base.w, 1.0f);
    EXPECT_EQ(cylinder->shape.radius, 8.0f);
    EXPECT_EQ(cylinder->shape.height, 9.0f);
    EXPECT_EQ(cylinder->shape.yaw, 0.25f);
    EXPECT_EQ(cylinder->shape.sectorAngle, 1.5f);

    ASSERT_EQ(data.GetGroupCount(), 3);
    EXPECT_EQ(data.GetGroup(0)[2], 7u);
    EXPECT_EQ(data.GetGroupLength(0), 3u);
    EXPECT_EQ(data.GetGroup(1), data.GetGroup(2)) << "an empty group points at the next members";
    EXPECT_EQ(data.GetGroup(2)[0], 8u);
    EXPECT_EQ(data.GetGroup(3), nullptr);
}

TEST(StoryDataParseTest, ReadingStopsAtANameTable)
{
    SpdWriter file;
    file.Header()
        .Positions({{1, {}, {}, 0}})
        .Names("NDSP", {"start"})
        .Boxes({{11, 12, {}, {1, 1, 1}, {}}});
    DataManage data;
    EXPECT_TRUE(Parse(data, file.Bytes()));
    EXPECT_EQ(data.GetPositionCount(), 1);
    EXPECT_EQ(data.GetBoxCount(), 0) << "the boxes after the name table are hidden";
}

TEST(StoryDataParseTest, ASecondParseKeepsNothingOfTheFirst)
{
    SpdWriter first;
    first.Header()
        .Events(1, 100, {Code(0, 4), Code(1, 4)})
        .Positions({{1, {}, {}, 0}})
        .PositionLists({{{1, {}, {}, 0}}})
        .Boxes({{1, 1, {}, {1, 1, 1}, {}}})
        .Cylinders({{1, 1, {}, 1, 1, 0, 0}})
        .Groups({{1}});
    SpdWriter second;
    second.Header().Positions({{2, {}, {}, 0}, {3, {}, {}, 0}});
    DataManage data;
    ASSERT_TRUE(Parse(data, first.Bytes()));
    ASSERT_TRUE(Parse(data, second.Bytes()));
    EXPECT_EQ(data.GetEventCount(), 0);
    EXPECT_EQ(data.GetEventCode(0), nullptr);
    EXPECT_EQ(data.GetEventCode(100), nullptr);
    EXPECT_EQ(data.GetSplit(), 0);
    EXPECT_EQ(data.GetBase(), 0);
    EXPECT_EQ(data.GetLastId(), 0);
    EXPECT_TRUE(data.GetData().code.empty());
    EXPECT_EQ(data.GetPositionCount(), 2);
    EXPECT_EQ(data.GetPosition(0)->id, 2u);
    EXPECT_EQ(data.GetPositionListCount(), 0);
    EXPECT_TRUE(data.GetData().listPoints.empty());
    EXPECT_EQ(data.GetBoxCount(), 0);
    EXPECT_EQ(data.GetCylinderCount(), 0);
    EXPECT_EQ(data.GetGroupCount(), 0);
    EXPECT_TRUE(data.GetData().groupMembers.empty());
}

TEST(StoryDataParseTest, ALaterChunkOfAKindReplacesTheEarlierOne)
{
    SpdWriter file;
    file.Boxes({{1, 0, {}, {1, 1, 1}, {}}, {2, 0, {}, {1, 1, 1}, {}}}).Boxes({{3, 0, {}, {1, 1, 1}, {}}});
    DataManage data;
    ASSERT_TRUE(Parse(data, file.Bytes()));
    ASSERT_EQ(data.GetBoxCount(), 1);
    EXPECT_EQ(data.GetBox(0)->id, 3u);
}

// Each file: a good positions chunk, then the broken chunk, then a good
// cylinders chunk that must not be read.
TEST(StoryDataParseTest, AChunkThatDoesNotFitEndsReadingAndKeepsTheEarlierChunks)
{
    struct Case {
        const char* name;
        void (*build)(SpdWriter& w);
    };
    const Case cases[] = {
        {"header count not 0", [](SpdWriter& w) { w.Header(1); }},
        {"unknown tag", [](SpdWriter& w) { w.Raw("ABCD", 0, {}); }},
        // A size of 0 would read the same chunk for ever.
        {"size 0", [](SpdWriter& w) { w.Header(); w.PatchSize(w.ChunkCount() - 1, 0); }},
        {"size below the chunk header", [](SpdWriter& w) { w.Header(); w.PatchSize(w.ChunkCount() - 1, 8); }},
        {"size past the file", [](SpdWriter& w) { w.Header(); w.PatchSize(w.ChunkCount() - 1, 0x10000); }},
        {"positions past the chunk", [](SpdWriter& w) { w.Positions({{1, {}, {}, 0}}); w.PatchCount(w.ChunkCount() - 1, 2); }},
        {"boxes past the chunk", [](SpdWriter& w) { w.Boxes({{1, 0, {}, {}, {}}}); w.PatchCount(w.ChunkCount() - 1, 2); }},
        {"cylinders past the chunk", [](SpdWriter& w) { w.Cylinders({{}}); w.PatchCount(w.ChunkCount() - 1, 0x40000000); }},
        {"list counts past the chunk", [](SpdWriter& w) { w.PositionLists({{}}); w.PatchCount(w.ChunkCount() - 1, 9); }},
        // 0x80000000 twice is 0 in 32 bits.
        {"list point total wraps in 32 bits", [](SpdWriter& w) {
             w.PositionLists({{}, {}});
             w.PatchWord(w.ChunkCount() - 1, 0, 0x80000000u);
             w.PatchWord(w.ChunkCount() - 1, 4, 0x80000000u);
         }},
        {"list points past the chunk", [](SpdWriter& w) { w.PositionLists({{{}}}); w.PatchWord(w.ChunkCount() - 1, 0, 2); }},
        {"group members past the chunk", [](SpdWriter& w) { w.Groups({{1, 2}}); w.PatchWord(w.ChunkCount() - 1, 0, 3); }},
        {"group lengths wrap in 32 bits", [](SpdWriter& w) {
             w.Groups({{}, {}});
             w.PatchWord(w.ChunkCount() - 1, 0, 0xFFFFFFFFu);
             w.PatchWord(w.ChunkCount() - 1, 4, 1u);
         }},
        {"event sizes past the chunk", [](SpdWriter& w) { w.Events(1, 10, {Code(0, 4)}); w.PatchCount(w.ChunkCount() - 1, 3); }},
        {"event code past the chunk", [](SpdWriter& w) { w.Events(1, 10, {Code(0, 4)}); w.PatchWord(w.ChunkCount() - 1, 8, 5); }},
        {"event code total wraps in 32 bits", [](SpdWriter& w) {
             w.Events(1, 10, {Code(0, 4), Code(1, 4)});
             w.PatchWord(w.ChunkCount() - 1, 8, 0xFFFFFFFCu);
             w.PatchWord(w.ChunkCount() - 1, 12, 12u);
         }},
        {"events without their numbering", [](SpdWriter& w) { w.Raw("TNVE", 0, {}); }},
        {"split above the count", [](SpdWriter& w) { w.Events(3, 10, {Code(0, 4)}); }},
        {"negative split", [](SpdWriter& w) { w.Events(-1, 10, {Code(0, 4)}); }},
        {"last id past the ids", [](SpdWriter& w) { w.Events(0, 0x7FFFFFFF, {Code(0, 4), Code(1, 4)}); }},
        // Event 2 would have id 0 as well as event 0.
        {"numbered ids among the plain ones", [](SpdWriter& w) { w.Events(2, 0, {Code(0, 4), Code(1, 4), Code(2, 4)}); }},
    };
    for (const Case& c : cases) {
        SpdWriter w;
        w.Positions({{42, {}, {}, 0}});
        c.build(w);
        w.Cylinders({{1, 1, {}, 1, 1, 0, 0}});
        DataManage data;
        EXPECT_FALSE(Parse(data, w.Bytes())) << c.name;
        EXPECT_EQ(data.GetPositionCount(), 1) << c.name;
        EXPECT_EQ(data.GetCylinderCount(), 0) << c.name;
        EXPECT_EQ(data.GetEventCount(), 0) << c.name;
        EXPECT_EQ(data.GetBoxCount(), 0) << c.name;
        EXPECT_EQ(data.GetPositionListCount(), 0) << c.name;
        EXPECT_EQ(data.GetGroupCount(), 0) << c.name;
    }
}

TEST(StoryDataParseTest, BytesTooFewForAChunkEndReading)
{
    SpdWriter file;
    file.Positions({{1, {}, {}, 0}}).Trailing({'T', 'N', 'V', 'E', 0, 0, 0});
    DataManage data;
    EXPECT_FALSE(Parse(data, file.Bytes()));
    EXPECT_EQ(data.GetPositionCount(), 1);
    EXPECT_TRUE(data.Parse(nullptr, 0)) << "an empty image is an empty mission";
    EXPECT_EQ(data.GetPositionCount(), 0);
}

}  // namespace
