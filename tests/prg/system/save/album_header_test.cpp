#include "system/save/album_header.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/save/album_writer.h"
#include "support/seed_corpus.h"

namespace {

using testsupport::AlbumRecordFields;

// The writer's bytes read back field for field, and written again equal.
TEST(AlbumHeaderTest, AWrittenHeaderReadsBackAndWritesTheSameBytes)
{
    const std::vector<uint8_t> bytes = testsupport::AlbumHeaderBytes(
        {{.number = 4, .shotTime = 77, .score = 9, .mission = 3}, {.number = 159, .place = 12}});
    System::AlbumList list;
    ASSERT_TRUE(System::ReadAlbumHeader(bytes.data(), bytes.size(), &list));
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.records[0].captureTime, 77u);
    EXPECT_EQ(list.records[0].mission, 3);
    EXPECT_EQ(list.records[1].placeId, 12);
    std::vector<uint8_t> again(bytes.size(), 0xEE);
    const System::AlbumPhotoRecord* records[] = {&list.records[0], &list.records[1]};
    System::WriteAlbumHeader(records, 2, again.data());
    EXPECT_EQ(again, bytes);
}

TEST(AlbumHeaderTest, TheFuzzSeedsAreTheWritersHeaders)
{
    std::vector<AlbumRecordFields> three = {{.number = 0, .score = 5}, {.number = 1, .score = 50}, {.number = 3}};
    testsupport::CheckOrWriteSeedCorpus("album_header",
                                        {{"three_photos", testsupport::AlbumHeaderBytes(three)},
                                         {"empty", testsupport::AlbumHeaderBytes({})},
                                         {"count_past_records", testsupport::AlbumHeaderBytes(three, 4)}});
}

}  // namespace
