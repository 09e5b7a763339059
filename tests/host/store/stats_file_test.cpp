#include "host/store/stats_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/byte_writer.h"
#include "support/temp_directory.h"

namespace {

using host::store::StatsFileStatus;
using host::store::StatsRecord;
using testsupport::ByteWriter;

// The file header; records follow.
ByteWriter Header(uint32_t count, uint32_t version = host::store::kStatsFileVersion)
{
    ByteWriter w;
    w.Chars("QSTS").U32(version).U32(count);
    return w;
}

ByteWriter& Record(ByteWriter& w, const std::string& name, uint8_t achieved)
{
    return w.U8(static_cast<uint8_t>(name.size())).Chars(name).U8(achieved);
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

TEST(StatsFileTest, WellFormedFileIsReadRecordByRecord)
{
    ByteWriter w = Header(3);
    Record(w, "NEW_ACHIEVEMENT_1_0", 1);
    Record(w, "B", 0);
    Record(w, std::string(host::store::kMaxAchievementNameLength, 'x'), 1);
    std::vector<StatsRecord> records;
    ASSERT_TRUE(host::store::ParseStatsFile(w.Data(), w.Size(), &records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "NEW_ACHIEVEMENT_1_0");
    EXPECT_TRUE(records[0].achieved);
    EXPECT_EQ(records[1].name, "B");
    EXPECT_FALSE(records[1].achieved);
    EXPECT_EQ(records[2].name.size(), host::store::kMaxAchievementNameLength);

    // The writer produces the same bytes.
    EXPECT_EQ(host::store::BuildStatsFile(records), w.Bytes());

    ByteWriter empty = Header(0);
    EXPECT_TRUE(host::store::ParseStatsFile(empty.Data(), empty.Size(), &records));
    EXPECT_TRUE(records.empty());
}

TEST(StatsFileTest, MalformedFilesAreRefusedWhole)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto one = [](const std::string& name, uint8_t achieved, ByteWriter w = Header(1)) {
        Record(w, name, achieved);
        return w.Take();
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"short header", {'Q', 'S', 'T', 'S', 1, 0, 0}});
    {
        ByteWriter w;
        w.Chars("QSTX").U32(1).U32(0);
        cases.push_back({"bad magic", w.Take()});
    }
    cases.push_back({"bad version", Header(0, 2).Take()});
    cases.push_back({"count past the limit", Header(host::store::kMaxStatsRecords + 1).Take()});
    cases.push_back({"count the size cannot hold", Header(0xFFFFFFFF).Take()});
    cases.push_back({"count larger than the records", one("A", 1, Header(2))});
    cases.push_back({"empty name", one("", 1)});
    {
        ByteWriter w = Header(1);
        w.U8(200).Chars(std::string(200, 'a')).U8(1);
        cases.push_back({"name too long", w.Take()});
    }
    cases.push_back({"name with a space", one("A B", 1)});
    cases.push_back({"name with a control byte", one(std::string("A\nB"), 1)});
    cases.push_back({"name with a zero", one(std::string("A\0B", 3), 1)});
    cases.push_back({"achieved neither 0 nor 1", one("A", 2)});
    {
        ByteWriter w = Header(2);
        Record(w, "A", 1);
        Record(w, "A", 0);
        cases.push_back({"duplicate name", w.Take()});
    }
    {
        std::vector<uint8_t> bytes = one("A", 1);
        bytes.push_back(0);
        cases.push_back({"trailing byte", bytes});
    }
    {
        std::vector<uint8_t> bytes = one("ABC", 1);
        bytes.resize(bytes.size() - 2);
        cases.push_back({"truncated record", bytes});
    }
    for (const Case& c : cases) {
        std::vector<StatsRecord> records{{"stale", true}};
        EXPECT_FALSE(host::store::ParseStatsFile(c.bytes.data(), c.bytes.size(), &records))
            << c.name;
        EXPECT_TRUE(records.empty()) << c.name;
    }
}

TEST(StatsFileTest, WriterRefusesRecordsThatCouldNotBeReadBack)
{
    EXPECT_TRUE(host::store::BuildStatsFile({{"", true}}).empty());
    EXPECT_TRUE(host::store::BuildStatsFile({{"A B", true}}).empty());
    EXPECT_TRUE(host::store::BuildStatsFile({{"A", true}, {"A", false}}).empty());
    EXPECT_TRUE(
        host::store::BuildStatsFile({{std::string(host::store::kMaxAchievementNameLength + 1, 'a'), true}})
            .empty());
    EXPECT_TRUE(host::store::BuildStatsFile(
                    std::vector<StatsRecord>(host::store::kMaxStatsRecords + 1, {"A", true}))
                    .empty());
}

TEST(StatsFileTest, LoadTellsMissingFromMalformed)
{
    testsupport::TempDirectory folder;
    const std::filesystem::path path = std::filesystem::path(folder.Path()) / "stats.dat";
    std::vector<StatsRecord> records;
    EXPECT_EQ(host::store::LoadStatsFile(path.string(), &records), StatsFileStatus::kMissing);

    WriteFile(path, {'Q', 'S', 'T'});
    EXPECT_EQ(host::store::LoadStatsFile(path.string(), &records), StatsFileStatus::kMalformed);

    // A file past the largest valid size is refused before it is parsed.
    ByteWriter big = Header(1);
    Record(big, "A", 1);
    big.Fill(static_cast<size_t>(host::store::kMaxStatsFileSize));
    WriteFile(path, big.Bytes());
    EXPECT_EQ(host::store::LoadStatsFile(path.string(), &records), StatsFileStatus::kMalformed);
    EXPECT_TRUE(records.empty());

    // A folder in the file's place.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(host::store::LoadStatsFile(path.string(), &records), StatsFileStatus::kMalformed);
}

TEST(StatsFileTest, SaveCreatesTheFoldersAndReplacesTheFileWhole)
{
    testsupport::TempDirectory folder;
    const std::filesystem::path path = std::filesystem::path(folder.Path()) / "a" / "b c" / "stats.dat";
    ASSERT_TRUE(host::store::SaveStatsFile(path.string(), {{"A", true}, {"B", false}}));
    ASSERT_TRUE(host::store::SaveStatsFile(path.string(), {{"C", true}}));

    std::vector<StatsRecord> records;
    ASSERT_EQ(host::store::LoadStatsFile(path.string(), &records), StatsFileStatus::kLoaded);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "C");
    EXPECT_EQ(ReadFile(path), host::store::BuildStatsFile(records));
    // Nothing is left beside the file.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1);

    // Records that cannot be written leave the old file alone.
    EXPECT_FALSE(host::store::SaveStatsFile(path.string(), {{"bad name", true}}));
    ASSERT_EQ(host::store::LoadStatsFile(path.string(), &records), StatsFileStatus::kLoaded);
    EXPECT_EQ(records[0].name, "C");
}

}  // namespace
