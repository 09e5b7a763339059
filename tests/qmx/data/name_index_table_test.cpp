#include "qmx/data/name_index_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/name_table_writer.h"

namespace {

using qmx::data::ByteRange;
using qmx::data::Name;
using qmx::data::NameIndexTable;
using testsupport::NameIndexWriter;

constexpr uint32_t kSlots = 8;

Name AsName(const std::string& text)
{
    return Name{text.data(), text.size()};
}

// Names "motionN" grouped by their home slot in a table of kSlots.
std::map<uint32_t, std::vector<std::string>> NamesByHome()
{
    std::map<uint32_t, std::vector<std::string>> byHome;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "motion" + std::to_string(i);
        byHome[NameIndexWriter::Home(name, kSlots)].push_back(name);
    }
    return byHome;
}

// A table of six names: three sharing one home slot (a chain of three) and
// three more in homes of their own; plus one absent name per used home.
struct NameIndexTableFixture {
    std::vector<std::string> present;
    std::vector<std::string> absent;
    uint32_t chainHome = 0;
    std::vector<uint8_t> bytes;
    uint64_t stringOffset = 0;

    explicit NameIndexTableFixture(bool withValues)
    {
        const auto byHome = NamesByHome();
        for (const auto& [home, names] : byHome) {
            if (names.size() >= 4) {
                chainHome = home;
                present = {names[0], names[1], names[2]};
                absent.push_back(names[3]);
                break;
            }
        }
        for (const auto& [home, names] : byHome) {
            if (home == chainHome || present.size() == 6)
                continue;
            present.push_back(names[0]);
            if (names.size() > 1)
                absent.push_back(names[1]);
        }
        NameIndexWriter writer("MOTION", kSlots, withValues);
        for (size_t i = 0; i < present.size(); ++i) {
            // Split each name between prefix and suffix at a different place.
            const size_t split = i % (present[i].size() + 1);
            writer.Add(present[i].substr(0, split), present[i].substr(split), 1000 + static_cast<uint32_t>(i));
        }
        bytes = writer.Build();
        stringOffset = writer.StringBlockOffset();
    }

    NameIndexTable Table() const { return NameIndexTable::FromData(bytes.data(), bytes.size()); }
    ByteRange Strings() const { return ByteRange{bytes.data() + stringOffset, bytes.size() - stringOffset}; }
};

NameIndexTable::Result NameIndexTableFind(const NameIndexTable& table, const ByteRange& strings, const std::string& name)
{
    return NameIndexTable::Find(table, AsName(name),
                                NameIndexTable::Compare{&NameIndexTable::CompareEntry, &strings});
}

TEST(NameIndexTable, FindsEveryNameThroughChainsAndNoAbsentOne)
{
    const NameIndexTableFixture fixture(true);
    ASSERT_EQ(fixture.present.size(), 6u);
    const NameIndexTable table = fixture.Table();
    const ByteRange strings = fixture.Strings();
    ASSERT_EQ(table.slotCount, kSlots);
    for (size_t i = 0; i < fixture.present.size(); ++i) {
        const NameIndexTable::Result result = NameIndexTableFind(table, strings, fixture.present[i]);
        ASSERT_TRUE(NameIndexTable::IsFound(result)) << fixture.present[i];
        EXPECT_EQ(result.entry, i) << fixture.present[i];
        EXPECT_EQ(*result.value, 1000 + i) << fixture.present[i];
        EXPECT_EQ(result.data, fixture.bytes.data() + 24 + 8 * kSlots);
    }
    for (const std::string& name : fixture.absent) {
        const NameIndexTable::Result result = NameIndexTableFind(table, strings, name);
        EXPECT_FALSE(NameIndexTable::IsFound(result)) << name;
        EXPECT_EQ(result.entry, 0u);
        EXPECT_EQ(*result.value, 0u);
        EXPECT_EQ(static_cast<const void*>(result.value), static_cast<const void*>(result.data));
    }
}

TEST(NameIndexTable, WithoutValuesTheValueIsTheZeroFlagWord)
{
    const NameIndexTableFixture fixture(false);
    const NameIndexTable table = fixture.Table();
    const NameIndexTable::Result result = NameIndexTableFind(table, fixture.Strings(), fixture.present[4]);
    ASSERT_TRUE(NameIndexTable::IsFound(result));
    EXPECT_EQ(result.entry, 4u);
    EXPECT_EQ(static_cast<const void*>(result.value), fixture.bytes.data() + 20);
    EXPECT_EQ(*result.value, 0u);
}

TEST(NameIndexTable, MissingOrForeignBlocksAreEmptyTables)
{
    const NameIndexTableFixture fixture(true);
    std::vector<uint8_t> foreign = fixture.bytes;
    const char* orders[] = {"NID1", "1NID", "D1NI", "DIN1", "IND1"};
    for (const char* order : orders) {
        std::memcpy(foreign.data() + 8, order, 4);
        const NameIndexTable table = NameIndexTable::FromData(foreign.data(), foreign.size());
        EXPECT_EQ(table.block, nullptr) << order;
    }
    for (const NameIndexTable& table :
         {NameIndexTable::FromData(nullptr, 100), NameIndexTable::FromData(foreign.data(), foreign.size())}) {
        const ByteRange strings = fixture.Strings();
        const NameIndexTable::Result result = NameIndexTableFind(table, strings, fixture.present[0]);
        EXPECT_FALSE(NameIndexTable::IsFound(result));
        EXPECT_EQ(result.entry, 0u);
        EXPECT_EQ(*result.value, 0u);
        EXPECT_EQ(static_cast<const void*>(result.value), static_cast<const void*>(result.data));
        EXPECT_EQ(NameIndexTable::GetName(table).length, 0u);
    }
}

TEST(NameIndexTable, MalformedBlocksAreRefusedNotReadOutside)
{
    const NameIndexTableFixture fixture(true);
    const uint64_t needed = 24 + 12 * kSlots;
    // Exactly the header, slots and values: accepted; one byte less: refused.
    EXPECT_NE(NameIndexTable::FromData(fixture.bytes.data(), needed).block, nullptr);
    EXPECT_EQ(NameIndexTable::FromData(fixture.bytes.data(), needed - 1).block, nullptr);
    EXPECT_EQ(NameIndexTable::FromData(fixture.bytes.data(), 23).block, nullptr);

    // A slot count that does not fit the block, even when it wraps 32 bits.
    const uint32_t tooMany = static_cast<uint32_t>((fixture.bytes.size() - 24) / 12 + 1);
    for (uint32_t count : {tooMany, 0x20000000u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bytes = fixture.bytes;
        std::memcpy(bytes.data() + 16, &count, 4);
        EXPECT_EQ(NameIndexTable::FromData(bytes.data(), bytes.size()).block, nullptr) << count;
    }

    // A block at an odd address would hand out misaligned word pointers.
    std::vector<uint8_t> shifted(fixture.bytes.size() + 1);
    std::memcpy(shifted.data() + 1, fixture.bytes.data(), fixture.bytes.size());
    EXPECT_EQ(NameIndexTable::FromData(shifted.data() + 1, fixture.bytes.size()).block, nullptr);
}

TEST(NameIndexTable, AnEntryBeyondTheValuesIsNotFound)
{
    NameIndexTableFixture fixture(true);
    // Point the chain head's slot at entry 8 of an 8-value table.
    const uint32_t bad = kSlots;
    std::memcpy(fixture.bytes.data() + 24 + 8 * fixture.chainHome, &bad, 4);
    const NameIndexTable table = fixture.Table();
    // Compare by entry alone: the slot's entry is what is checked.
    auto acceptAll = [](const void*, uint64_t, const Name&) { return true; };
    const NameIndexTable::Result result =
        NameIndexTable::Find(table, AsName(fixture.present[0]), NameIndexTable::Compare{acceptAll, nullptr});
    EXPECT_FALSE(NameIndexTable::IsFound(result));
}

TEST(NameIndexTable, ChainEndsAtTheSlotCountAndACycleEndsTheWalk)
{
    NameIndexTableFixture fixture(true);
    uint8_t* slots = fixture.bytes.data() + 24;
    auto link = [slots](uint32_t slot) {
        uint32_t value = 0;
        std::memcpy(&value, slots + 8 * slot + 4, 4);
        return value;
    };
    const uint32_t second = link(fixture.chainHome) & 0x7FFFFFFFu;
    const uint32_t third = link(second);
    // The writer ends each chain with a link equal to the slot count, and
    // the first test found all three names of this chain.
    EXPECT_EQ(link(third), kSlots);

    // Point the chain's last slot back at its second: an absent name of the
    // same home walks the cycle until the bound ends it.
    std::memcpy(slots + 8 * third + 4, &second, 4);
    int calls = 0;
    auto counting = [](const void* context, uint64_t, const Name&) {
        ++*static_cast<int*>(const_cast<void*>(context));
        return false;
    };
    const NameIndexTable::Result result = NameIndexTable::Find(
        fixture.Table(), AsName(fixture.absent[0]), NameIndexTable::Compare{counting, &calls});
    EXPECT_FALSE(NameIndexTable::IsFound(result));
    EXPECT_GT(calls, 3);
    EXPECT_LE(calls, static_cast<int>(kSlots) + 1);
}

TEST(NameIndexTable, CompareEntryJoinsPrefixAndSuffix)
{
    NameIndexWriter writer("NAMES", 4, false);
    writer.Add("Chara", "_001").Add("", "Solo").Add("Whole", "");
    const std::vector<uint8_t> bytes = writer.Build();
    const ByteRange strings{bytes.data() + writer.StringBlockOffset(), bytes.size() - writer.StringBlockOffset()};
    struct Case {
        uint64_t entry;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {0, "Chara_001", true},
        {0, "Chara_002", false},   // lengths add up, suffix differs
        {0, "Chbra_001", false},   // prefix differs
        {0, "Chara_00", false},    // too short
        {1, "Solo", true},
        {2, "Whole", true},
        {3, "Whole", false},       // no descriptor for entry 3
        {~0ull, "Whole", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameIndexTable::CompareEntry(&strings, c.entry, AsName(c.name)), c.matches)
            << c.entry << " " << c.name;
    }
}

TEST(NameIndexTable, CompareEntryRefusesPiecesOutsideTheStringBlock)
{
    // Descriptor of entry 0 then pieces: "\x03abc" at 4 and a length byte
    // of 0x85 at 8.
    const std::vector<uint8_t> base = {0x00, 0x00, 0x04, 0x00, 3, 'a', 'b', 'c', 0x85, 'x'};
    auto compare = [](std::vector<uint8_t> bytes, uint32_t descriptor, uint64_t size, const char* name) {
        std::memcpy(bytes.data(), &descriptor, 4);
        const ByteRange strings{bytes.data(), size};
        return NameIndexTable::CompareEntry(&strings, 0, Name{name, std::strlen(name)});
    };
    EXPECT_TRUE(compare(base, (4u << 16) | 4u, base.size(), "abcabc"));
    EXPECT_FALSE(compare(base, (4u << 16) | 4u, 7, "abcabc"));          // piece runs past the end
    EXPECT_FALSE(compare(base, (4u << 16) | 10u, base.size(), "abc"));  // offset at the end
    EXPECT_FALSE(compare(base, (0xFFFFu << 16) | 4u, base.size(), "abc"));
    // A length byte of 0x80 or more is negative, not 133 characters.
    EXPECT_FALSE(compare(base, (8u << 16) | 4u, base.size(), "abc"));
    EXPECT_FALSE(compare(base, (4u << 16) | 4u, 3, "abcabc"));  // no whole descriptor
}

TEST(NameIndexTable, GetNameStopsAtNulOrEightCharacters)
{
    const std::vector<uint8_t> shortName = NameIndexWriter("PACK", 1, false).Build();
    const Name name = NameIndexTable::GetName(NameIndexTable::FromData(shortName.data(), shortName.size()));
    EXPECT_EQ(std::string(name.characters, name.length), "PACK");

    const std::vector<uint8_t> longName = NameIndexWriter("ABCDEFGH", 1, false).Build();
    const Name full = NameIndexTable::GetName(NameIndexTable::FromData(longName.data(), longName.size()));
    EXPECT_EQ(std::string(full.characters, full.length), "ABCDEFGH");
}

}  // namespace
