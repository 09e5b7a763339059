// Finding a section's data area in a package image (the embedded texture
// list): found where the writer put it, and refused for a missing section,
// a cut image or a data area outside its section.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/scl/package/qscl_file_reader.h"
#include "support/scl/qscl_writer.h"

namespace {

using qmgl::scl::FindQsclSectionData;
using qmgl::scl::kQsclTextureListSection;

std::vector<uint8_t> Payload()
{
    return {'Q', 'S', 'L', 'T', 1, 2, 3, 4, 5, 6, 7, 8};
}

// The sample package with a last section of type 256, its record tweaked.
std::vector<uint8_t> QsclSectionDataPackage(int64_t dataOffset = -1, int64_t dictionaryOffset = -1)
{
    testsupport::QsclWriter writer("0055");
    writer.Add(0).AddRecord(testsupport::QsclResourceRecord(0, 1));
    testsupport::QsclSection& list = writer.Add(kQsclTextureListSection);
    list.data = Payload();
    list.dataOffsetOverride = dataOffset;
    if (dictionaryOffset >= 0) {
        list.dictionaryCountOverride = 1;
        list.dictionaryOffsetOverride = dictionaryOffset;
    }
    return writer.Build();
}

TEST(QsclSectionData, FindsTheDataAreaOfTheFirstSectionOfTheType)
{
    const std::vector<uint8_t> image = QsclSectionDataPackage();
    uint64_t offset = 0;
    uint64_t length = 0;
    ASSERT_TRUE(FindQsclSectionData(image.data(), image.size(), kQsclTextureListSection, &offset, &length));
    ASSERT_EQ(length, Payload().size());
    ASSERT_LE(offset + length, image.size());
    EXPECT_EQ(std::memcmp(image.data() + offset, Payload().data(), length), 0);
    EXPECT_FALSE(FindQsclSectionData(image.data(), image.size(), 7, &offset, &length));
}

TEST(QsclSectionData, RefusesWhatDoesNotLieInsideTheImage)
{
    uint64_t offset = 0;
    uint64_t length = 0;
    const std::vector<uint8_t> image = QsclSectionDataPackage();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"cut inside the list", std::vector<uint8_t>(image.begin(), image.end() - 3)},
        {"cut inside the header", std::vector<uint8_t>(image.begin(), image.begin() + 10)},
        {"data before the record's end", QsclSectionDataPackage(4)},
        {"data past the section", QsclSectionDataPackage(4096)},
        {"a dictionary before the data", QsclSectionDataPackage(-1, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(FindQsclSectionData(c.bytes.data(), c.bytes.size(), kQsclTextureListSection, &offset, &length));
    }
    EXPECT_FALSE(FindQsclSectionData(nullptr, 0, kQsclTextureListSection, &offset, &length));
}

}  // namespace
