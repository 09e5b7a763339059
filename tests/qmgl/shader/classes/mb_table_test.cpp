// The MB table blob: entries, names and the texture read back; a table of
// broken blobs refused without keeping anything; and the seeds of the
// table's fuzz target.
#include "qmgl/shader/classes/mb_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "support/shader/bcls_writer.h"
#include "support/recording_allocator.h"
#include "support/seed_corpus.h"

namespace {

using namespace qmgl;
using testsupport::BclsTableOf;
using testsupport::BclsTableSpec;
using testsupport::WriteBclsTable;

struct TableRig {
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator allocator;
    ~TableRig() { EXPECT_EQ(allocator.LiveCount(), 0) << "every block back"; }
    CMBTable* Read(const std::vector<uint8_t>& bytes, bool names, uint64_t at = 0)
    {
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        stream.Seek(at);
        return ReadMBTable(&stream, device.device, &allocator, names);
    }
};

float EntryFloat(const uint8_t* entry, uint32_t offset)
{
    float value = 0;
    std::memcpy(&value, entry + offset, sizeof(value));
    return value;
}

TEST(MBTable, EntriesNamesAndTextureAreRead)
{
    TableRig rig;
    BclsTableSpec spec = BclsTableOf(3, true);
    spec.names = {"rock", "", "moss"};
    spec.gapBeforeTexture = 12;
    // The blob may sit anywhere in the shader file.
    std::vector<uint8_t> bytes(5, 0xAA);
    const std::vector<uint8_t> table = WriteBclsTable(spec);
    bytes.insert(bytes.end(), table.begin(), table.end());
    CMBTable* read = rig.Read(bytes, true, 5);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetReferenceCount(), 1);
    EXPECT_EQ(read->GetEntryCount(), 3);
    ASSERT_NE(read->GetTexture(), nullptr);
    EXPECT_EQ(read->GetTexture()->GetCount(), 1u);
    EXPECT_EQ(EntryFloat(read->GetEntry(2), kMBEntryScaleOffset + 4), 6.0f);
    EXPECT_EQ(EntryFloat(read->GetEntry(1), kMBEntryOffsetOffset), 2.0f);
    EXPECT_EQ(EntryFloat(read->GetEntry(1), kMBEntrySizeOffset + 12), 20.0f);
    EXPECT_EQ(EntryFloat(read->GetEntry(0), kMBEntryAmbientOffset), 0.5f);
    EXPECT_STREQ(read->GetEntryName(0), "rock");
    EXPECT_STREQ(read->GetEntryName(1), "");
    EXPECT_STREQ(read->GetEntryName(2), "moss");
    EXPECT_EQ(read->GetEntryNameLength(0), 4u);
    EXPECT_EQ(read->GetEntryNameLength(1), 0u);
    EXPECT_EQ(read->GetEntryNameLength(2), 4u);
    EXPECT_EQ(read->FindEntryIndex("moss"), 2);
    EXPECT_EQ(read->FindEntry("rock"), read->GetEntry(0));
    EXPECT_EQ(read->FindEntryIndex("mud"), -1);
    EXPECT_EQ(read->GetEntry(-1), nullptr) << "a negative index is out of range";
    EXPECT_EQ(read->GetEntryName(3), nullptr);
    EXPECT_EQ(read->GetEntryNameLength(-1), 0u);
    read->ReleaseReference();

    // Without names the block is skipped and nothing is named.
    read = rig.Read(bytes, false, 5);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->HasNames());
    EXPECT_EQ(read->GetEntryName(0), nullptr);
    EXPECT_EQ(read->FindEntryIndex("rock"), -1);
    ASSERT_NE(read->GetTexture(), nullptr);
    read->ReleaseReference();
}

TEST(MBTable, NamesStayInsideTheirBlock)
{
    TableRig rig;
    // The last name lacks its NUL, and there are fewer names than entries.
    BclsTableSpec spec = BclsTableOf(4, false);
    spec.names = {"a", "bc"};
    spec.lastNameTerminated = false;
    CMBTable* read = rig.Read(WriteBclsTable(spec), true);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetEntryName(1), "bc");
    EXPECT_EQ(read->GetEntryNameLength(1), 2u);
    EXPECT_STREQ(read->GetEntryName(2), "") << "entries past the names are unnamed";
    EXPECT_STREQ(read->GetEntryName(3), "");
    read->ReleaseReference();
}

TEST(MBTable, BrokenBlobsAreRefused)
{
    TableRig rig;
    const BclsTableSpec good = BclsTableOf(2, true);
    const std::vector<uint8_t> goodBytes = WriteBclsTable(good);
    const uint32_t entriesEnd = 32 + 2 * 96;
    struct Case {
        const char* name;
        BclsTableSpec spec;
        size_t cut;  // bytes kept; 0 keeps them all
        bool names;
    };
    std::vector<Case> cases;
    auto with = [&](const char* name, auto edit, size_t cut = 0, bool names = true) {
        BclsTableSpec spec = good;
        edit(spec);
        cases.push_back({name, spec, cut, names});
    };
    with("wrong magic", [](BclsTableSpec& s) { s.magic = 0x534C4341; });
    with("wrong version", [](BclsTableSpec& s) { s.version = 0x30303032; });
    with("no entries", [](BclsTableSpec& s) { s.count = 0; });
    with("short header", [](BclsTableSpec&) {}, 20);
    with("short entries", [](BclsTableSpec&) {}, entriesEnd - 1);
    with("more entries than bytes", [](BclsTableSpec& s) { s.count = 0x7FFFFFFF; });
    with("entry bytes wrap 32 bits", [](BclsTableSpec& s) { s.count = 0x02AAAAAB; });
    with("name block past the end", [](BclsTableSpec& s) { s.nameBlockSize = 0xFFFFFFF0; });
    with("texture inside the entries", [](BclsTableSpec& s) { s.textureOffset = 40; });
    with("texture inside the names", [&](BclsTableSpec& s) { s.textureOffset = entriesEnd + 1; });
    with("texture past the end", [](BclsTableSpec& s) { s.textureOffset = 0x7FFFFFFF; });
    with("texture offset past the end, names skipped", [](BclsTableSpec& s) { s.textureOffset = 0x7FFFFFFF; }, 0,
         false);
    with("no texture", [](BclsTableSpec& s) { s.texture = {1, 2, 3, 4}; });
    with("texture cut short", [](BclsTableSpec&) {}, goodBytes.size() - 8);
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = WriteBclsTable(c.spec);
        if (c.cut != 0)
            bytes.resize(c.cut);
        CMBTable* read = rig.Read(bytes, c.names);
        EXPECT_EQ(read, nullptr) << c.name;
        if (read != nullptr)
            read->ReleaseReference();
        EXPECT_EQ(rig.allocator.LiveCount(), 0) << c.name << ": nothing kept";
    }
    // A name block that is never read does not have to fit.
    BclsTableSpec unread = good;
    unread.nameBlockSize = 0xFFFFFFF0;
    CMBTable* read = rig.Read(WriteBclsTable(unread), false);
    EXPECT_NE(read, nullptr);
    if (read != nullptr)
        read->ReleaseReference();
}

TEST(MBTableCorpus, SeedsAreWhatTheWritersMake)
{
    testsupport::SeedFiles seeds;
    seeds.emplace_back("named_three", WriteBclsTable(BclsTableOf(3, true)));
    seeds.emplace_back("unnamed_one", WriteBclsTable(BclsTableOf(1, false)));
    BclsTableSpec open = BclsTableOf(2, true);
    open.lastNameTerminated = false;
    open.gapBeforeTexture = 8;
    seeds.emplace_back("open_last_name", WriteBclsTable(open));
    testsupport::CheckOrWriteSeedCorpus("bcls_table", seeds);
}

}  // namespace
