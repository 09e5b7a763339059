#include "sound/se/se_bank_resource.h"

#include <gtest/gtest.h>

#include <cstring>

#include "qmgl/sound/sound_device_resource.h"
#include "../sound_rig.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "support/seed_corpus.h"

namespace soundtest {
namespace {

class SeBankResourceTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_TRUE(Boot());
        good = testsupport::BuildSedFile(RigBank(100));
        bank = System::NewResource<Sound::SeBankResource>("RES:/sound/se/none.sed", &products);
        ASSERT_NE(bank, nullptr);
    }
    void TearDown() override
    {
        if (bank != nullptr)
            bank->DestroyNow();
        EXPECT_EQ(products.LiveCount(), 0);
        SoundFixture::TearDown();
    }
    // Parses an exact-size copy, so that a read past the end is caught.
    bool Parse(const std::vector<uint8_t>& bytes, uint64_t size)
    {
        std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        return bank->ParseImage(copy.data(), copy.size());
    }

    testsupport::RecordingAllocator products;
    testsupport::SedFile good;
    Sound::SeBankResource* bank = nullptr;
};

TEST_F(SeBankResourceTest, AWholeFileGivesTheHeaderAndDataParts)
{
    ASSERT_TRUE(Parse(good.bytes, good.bytes.size()));
    ASSERT_NE(bank->header, nullptr);
    ASSERT_NE(bank->data, nullptr);
    EXPECT_GT(products.LiveCount(), 0) << "the parts live in the bank's allocator";
    // A bank with only its header entry keeps no data part.
    testsupport::SedSpec headerOnly;
    headerOnly.entries = {testsupport::WaveBankFile("_HBW", RigBank(1).header)};
    const std::vector<uint8_t> headerFile = testsupport::BuildSedFile(headerOnly).bytes;
    ASSERT_TRUE(Parse(headerFile, headerFile.size()));
    EXPECT_NE(bank->header, nullptr);
}

TEST_F(SeBankResourceTest, HostileFilesAreRefusedAndLeaveNoPart)
{
    struct Case {
        const char* what;
        size_t position;  // SIZE_MAX: no patch
        uint32_t value;
    };
    const size_t entry1 = good.offsetTable + 4;
    const size_t size1 = good.sizeTable + 4;
    const uint32_t fileSize = static_cast<uint32_t>(good.bytes.size());
    const Case cases[] = {
        {"byte 8 set", 8, 0x00010001u},
        {"byte 10 not 1", 8, 0x00000000u},
        {"count without offset table", Sound::kSedOffsetTableWord, 0},
        {"offset table past the end", Sound::kSedOffsetTableWord, fileSize - 4},
        {"size table past the end", Sound::kSedSizeTableWord, fileSize - 4},
        {"huge count", Sound::kSedCountWord, 0x40000000u},
        {"entry past the end", entry1, fileSize - 8},
        {"entry size past the end", size1, fileSize},
        {"entry wrapping 32 bits", entry1, 0xFFFFFFF0u},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Parse(good.bytes, good.bytes.size())) << c.what;
        testsupport::SedFile bad = good;
        bad.Patch32(c.position, c.value);
        EXPECT_FALSE(Parse(bad.bytes, bad.bytes.size())) << c.what;
        EXPECT_EQ(bank->header, nullptr) << c.what;
        EXPECT_EQ(bank->data, nullptr) << c.what;
    }
    EXPECT_EQ(products.LiveCount(), 0);
}

TEST_F(SeBankResourceTest, EveryTruncationIsRefused)
{
    // The last entry ends the file, so every shorter image cuts something.
    for (size_t size = 0; size < good.bytes.size(); size += (size < 200 ? 1 : 97)) {
        EXPECT_FALSE(Parse(good.bytes, size)) << size;
        ASSERT_EQ(bank->header, nullptr) << size;
    }
    EXPECT_EQ(products.LiveCount(), 0);
}

TEST_F(SeBankResourceTest, ARefusedLoadedFileFreesItsBuffer)
{
    testsupport::RecordingAllocator images;
    std::vector<uint8_t> bad = good.bytes;
    bad[10] = 0;
    bank->image = static_cast<uint8_t*>(images.AllocateAligned(bad.size(), 16, &qmgl::kDefaultTag));
    std::memcpy(bank->image, bad.data(), bad.size());
    bank->imageAllocator = &images;
    bank->size = bad.size();
    bank->readResult.store(System::kFileReadComplete);
    bank->Parse();
    EXPECT_EQ(bank->image, nullptr);
    EXPECT_EQ(images.LiveCount(), 0);
    EXPECT_EQ(bank->header, nullptr);
    // A good one is freed too once both parts are made.
    bank->image = static_cast<uint8_t*>(images.AllocateAligned(good.bytes.size(), 16, &qmgl::kDefaultTag));
    std::memcpy(bank->image, good.bytes.data(), good.bytes.size());
    bank->imageAllocator = &images;
    bank->size = good.bytes.size();
    bank->Parse();
    EXPECT_EQ(bank->image, nullptr);
    EXPECT_EQ(images.LiveCount(), 0);
    EXPECT_NE(bank->data, nullptr);
}

TEST(SedBankCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::BankSpec one;
    testsupport::BankCueSpec cue;
    cue.elements = {testsupport::PcmElement(64, 1000)};
    one.cues = {cue, cue};
    one.cues[1].flags = kLoopFlag;
    testsupport::SedSpec headerOnly;
    headerOnly.entries = {testsupport::WaveBankFile("_HBW", testsupport::BuildWaveBank(one).header)};
    const testsupport::BuiltBank built = testsupport::BuildWaveBank(one);
    testsupport::SedSpec noSizes;
    noSizes.entries = {testsupport::WaveBankFile("_HBW", built.header), testsupport::WaveBankFile("_DBW", built.data)};
    noSizes.withSizes = false;
    testsupport::CheckOrWriteSeedCorpus("sed_bank",
                                        {{"two_cues", testsupport::BuildSedFile(built).bytes},
                                         {"header_only", testsupport::BuildSedFile(headerOnly).bytes},
                                         {"no_sizes", testsupport::BuildSedFile(noSizes).bytes}});
}

}  // namespace
}  // namespace soundtest
