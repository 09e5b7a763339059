#include "qmx/data/keyed_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/name_table_writer.h"

namespace {

using qmx::data::KeyedTable;
using testsupport::KeyedTableWriter;

constexpr uint32_t kEntries = 10;
constexpr uint32_t kCells = 14;

// Keys of two words: the count in the first word's high byte.
std::vector<uint32_t> KeyWords(uint32_t id)
{
    return {0x02000000u | id, 0xC0DE0000u + id};
}

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

struct Column {
    uint32_t id;
    uint32_t hash;
    uint32_t type;
    uint32_t cell;
};

// Nine columns of every kind; hashes 3, 13 and 23 share home slot 3.
const Column kColumns[] = {
    {1, 3, 0x02000000u, 0},   // int32 in the next cell
    {2, 13, 0x04000000u, 2},  // float in the next cell
    {3, 23, 0x14000003u, 4},  // three floats, count in the type
    {4, 5, 0x12000004u, 5},   // four int32, count in the type
    {5, 6, 0x12000000u, 6},   // int32 array, byte size in the next cell
    {6, 0, 0x81000000u, 8},   // blob, byte size in the next cell
    {7, 1, 0x16000000u, 10},  // a name-index block
    {8, 2, 0x40000000u, 11},  // a nested keyed table
    {9, 8, 0x01000000u, 12},  // bool in the next cell
};

struct Fixture {
    std::vector<uint8_t> bytes;
    uint32_t vec3 = 0, ints = 0, array = 0, blob = 0, names = 0, nested = 0;

    explicit Fixture(uint32_t magic = testsupport::kKeyedMagicSpb)
    {
        KeyedTableWriter writer("PARAM", magic, kEntries, kCells);
        vec3 = writer.AddData(Words({FloatBits(1.0f), FloatBits(2.0f), FloatBits(3.0f)}));
        ints = writer.AddData(Words({10, 20, 30, 40}));
        array = writer.AddData(Words({7, 8, 9, 10}));
        blob = writer.AddData({'h', 'e', 'l', 'l', 'o'});
        testsupport::NameIndexWriter nameIndex("SUB", 2, true);
        nameIndex.Add("x", "y", 5);
        names = writer.AddData(nameIndex.Build());
        KeyedTableWriter inner("INNER", testsupport::kKeyedMagicSdp, 1, 2);
        inner.AddEntry(KeyWords(77), 9, 0x02000000u, 0).AddRow({1, 1234});
        nested = writer.AddData(inner.Build());
        for (const Column& c : kColumns)
            writer.AddEntry(KeyWords(c.id), c.hash, c.type, c.cell);
        writer.AddRow({1, 42, 1, FloatBits(2.5f), vec3, ints, array, 16, blob, 5, names, nested, 1, 1});
        writer.AddRow({1, static_cast<uint32_t>(-7), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
        bytes = writer.Build();
    }

    KeyedTable Table() const { return KeyedTable::FromData(bytes.data(), bytes.size()); }
};

const KeyedTable::Entry* Find(const KeyedTable& table, uint32_t id, uint32_t hash)
{
    const std::vector<uint32_t> words = KeyWords(id);
    return KeyedTable::FindEntry(table, KeyedTable::Key{words.data(), hash});
}

KeyedTable::Value ValueOf(const KeyedTable& table, uint32_t row, uint32_t id, uint32_t hash)
{
    return KeyedTable::GetValue(KeyedTable::GetRow(table, row), KeyedTable::MakeEntryRef(Find(table, id, hash)));
}

TEST(KeyedTable, FindsEveryKeyThroughChainsAndNoAbsentOne)
{
    const Fixture fixture;
    const KeyedTable table = fixture.Table();
    ASSERT_EQ(table.entryCount, kEntries);
    for (const Column& c : kColumns) {
        const KeyedTable::Entry* entry = Find(table, c.id, c.hash);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->type, c.type) << c.id;
        EXPECT_EQ(entry->cellIndex, c.cell) << c.id;
    }
    EXPECT_EQ(Find(table, 50, 3), nullptr);   // the chain's home, other words
    EXPECT_EQ(Find(table, 1, 4), nullptr);    // a chain slot is no home
    // Only the key's own word count is compared.
    const uint32_t longer[] = {0x03000000u | 1, 0xC0DE0001u, 0};
    EXPECT_EQ(KeyedTable::FindEntry(table, KeyedTable::Key{longer, 3}), nullptr);
}

TEST(KeyedTable, GetValueDecodesEveryKind)
{
    const Fixture fixture;
    const KeyedTable table = fixture.Table();
    const uint8_t* block = fixture.bytes.data();
    const uint32_t* row = KeyedTable::GetRow(table, 0).cells;
    struct Case {
        uint32_t id;
        uint32_t hash;
        const void* pointer;
        uint32_t type;
    };
    const Case cases[] = {
        {1, 3, row + 1, 0x02000000u},
        {2, 13, row + 3, 0x04000000u},
        {3, 23, block + fixture.vec3, 0x14000003u},
        {4, 5, block + fixture.ints, 0x12000004u},
        {5, 6, block + fixture.array, 0x12000004u},  // 16 bytes: four elements
        {6, 0, block + fixture.blob, 0x81000005u},   // 5 bytes
        {7, 1, block + fixture.names, 0x80000000u},
        {8, 2, block + fixture.nested, 0x40000000u},
        {9, 8, row + 13, 0x01000000u},
    };
    for (const Case& c : cases) {
        const KeyedTable::Value value = ValueOf(table, 0, c.id, c.hash);
        EXPECT_EQ(value.pointer, c.pointer) << c.id;
        EXPECT_EQ(value.type, c.type) << c.id;
        EXPECT_EQ(value.size, fixture.bytes.size() - static_cast<uint64_t>(
                                                          static_cast<const uint8_t*>(c.pointer) - block))
            << c.id;
    }
    EXPECT_EQ(*static_cast<const int32_t*>(ValueOf(table, 0, 1, 3).pointer), 42);
    EXPECT_EQ(*static_cast<const int32_t*>(ValueOf(table, 1, 1, 3).pointer), -7);
    EXPECT_EQ(*static_cast<const float*>(ValueOf(table, 0, 2, 13).pointer), 2.5f);

    // A zero cell means the row has no such value.
    EXPECT_EQ(ValueOf(table, 1, 2, 13).pointer, nullptr);
    EXPECT_EQ(ValueOf(table, 1, 2, 13).type, 0u);
    // A missing entry gives the reference {0, 0xFFFFFFFF} and no value.
    const KeyedTable::EntryRef missing = KeyedTable::MakeEntryRef(nullptr);
    EXPECT_EQ(missing.type, 0u);
    EXPECT_EQ(missing.cellIndex, 0xFFFFFFFFu);
    EXPECT_EQ(KeyedTable::GetValue(KeyedTable::GetRow(table, 0), missing).pointer, nullptr);
}

TEST(KeyedTable, NestedBlocksOpenFromTheirValues)
{
    const Fixture fixture;
    const KeyedTable table = fixture.Table();
    const KeyedTable::Value nested = ValueOf(table, 0, 8, 2);
    const KeyedTable inner = KeyedTable::FromData(nested.pointer, nested.size);
    ASSERT_NE(inner.block, nullptr);
    const KeyedTable::Value value = KeyedTable::GetValue(
        KeyedTable::GetRow(inner, 0), KeyedTable::MakeEntryRef(Find(inner, 77, 9)));
    ASSERT_NE(value.pointer, nullptr);
    EXPECT_EQ(*static_cast<const int32_t*>(value.pointer), 1234);
    const qmx::data::Name name = KeyedTable::GetName(inner);
    EXPECT_EQ(std::string(name.characters, name.length), "INNER");

    const KeyedTable::Value names = ValueOf(table, 0, 7, 1);
    const qmx::data::NameIndexTable index = qmx::data::NameIndexTable::FromData(names.pointer, names.size);
    EXPECT_EQ(index.slotCount, 2u);
}

TEST(KeyedTable, BothMagicsAreAcceptedAndNoOtherOrder)
{
    EXPECT_NE(Fixture(testsupport::kKeyedMagicSdp).Table().block, nullptr);
    EXPECT_NE(Fixture(testsupport::kKeyedMagicSpb).Table().block, nullptr);
    Fixture fixture;
    const char* orders[] = {"SDP1", "1BPS", "PBS1", "1SPB", "SPD1"};
    for (const char* order : orders) {
        std::memcpy(fixture.bytes.data() + 8, order, 4);
        const KeyedTable table = fixture.Table();
        EXPECT_EQ(table.block, nullptr) << order;
        EXPECT_EQ(Find(table, 1, 3), nullptr);
        EXPECT_EQ(KeyedTable::GetRow(table, 0).cells, nullptr);
    }
    EXPECT_EQ(KeyedTable::FromData(nullptr, 1000).block, nullptr);
}

TEST(KeyedTable, TheEmptyKeyMatchesOnlyAStoredEmptyKey)
{
    KeyedTableWriter writer("EMPTY", testsupport::kKeyedMagicSdp, 2, 2);
    writer.AddEntry({0}, 1, 0x02000000u, 0).AddEntry(KeyWords(3), 0, 0x02000000u, 0);
    const std::vector<uint8_t> bytes = writer.AddRow({1, 5}).Build();
    const KeyedTable table = KeyedTable::FromData(bytes.data(), bytes.size());
    const uint32_t empty = 0;
    EXPECT_NE(KeyedTable::FindEntry(table, KeyedTable::Key{&empty, 1}), nullptr);
    EXPECT_EQ(KeyedTable::FindEntry(table, KeyedTable::Key{&empty, 0}), nullptr);
}

void Patch(std::vector<uint8_t>* bytes, uint64_t offset, uint32_t value)
{
    std::memcpy(bytes->data() + offset, &value, 4);
}

uint32_t Read(const std::vector<uint8_t>& bytes, uint64_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

TEST(KeyedTable, MalformedHeadersAndEntriesAreRefused)
{
    const Fixture fixture;
    const uint32_t entryArray = Read(fixture.bytes, 32);
    struct Case {
        const char* name;
        uint64_t offset;  // 0: no patch
        uint32_t value;
        uint64_t size;    // 0: the whole block
    };
    const Case cases[] = {
        {"short header", 0, 0, 39},
        {"entries past the end", 16, 0x10000000u, 0},
        {"entry array past the end", 32, 0xFFFFFFF0u, 0},
        {"misaligned entry array", 32, entryArray + 2, 0},
        {"misaligned cell area", 36, Read(fixture.bytes, 36) + 1, 0},
        {"cell area past the end", 36, 0x7FFFFFFCu, 0},
        {"key offset past the end", entryArray + 16 * 4 + 8, 0x3FFFFFFFu, 0},
        {"key offset wrapping", entryArray + 8, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = fixture.bytes;
        if (c.offset != 0)
            Patch(&bytes, c.offset, c.value);
        const KeyedTable table = KeyedTable::FromData(bytes.data(), c.size != 0 ? c.size : bytes.size());
        EXPECT_EQ(table.block, nullptr) << c.name;
        EXPECT_EQ(Find(table, 1, 3), nullptr) << c.name;
    }
}

TEST(KeyedTable, ValuesOutsideTheirRowOrBlockAreNull)
{
    const Fixture fixture;
    const KeyedTable table = fixture.Table();
    const KeyedTable::RowView row = KeyedTable::GetRow(table, 0);
    struct Case {
        const char* name;
        KeyedTable::EntryRef reference;
    };
    const Case cases[] = {
        {"cell beyond the row", {0x02000000u, kCells}},
        {"value cell beyond the row", {0x02000000u, kCells - 1}},
        {"size cell beyond the row", {0x12000000u, kCells - 1}},
        {"count past the block", {0x12000000u | 100000u, 4}},
    };
    for (const Case& c : cases) {
        const KeyedTable::Value value = KeyedTable::GetValue(row, c.reference);
        EXPECT_EQ(value.pointer, nullptr) << c.name;
        EXPECT_EQ(value.type, 0u) << c.name;
    }

    // Offsets in the cells that point past the block.
    std::vector<uint8_t> bytes = fixture.bytes;
    const uint32_t cellArea = Read(bytes, 36);
    Patch(&bytes, cellArea + 4 * 4, static_cast<uint32_t>(bytes.size()));  // vec3 offset at the end
    Patch(&bytes, cellArea + 7 * 4, 0x01000000u);                            // array byte size > 24 bits
    Patch(&bytes, cellArea + 11 * 4, static_cast<uint32_t>(bytes.size() - 8));  // nested header cut
    const KeyedTable patched = KeyedTable::FromData(bytes.data(), bytes.size());
    EXPECT_EQ(ValueOf(patched, 0, 3, 23).pointer, nullptr);
    EXPECT_EQ(ValueOf(patched, 0, 5, 6).pointer, nullptr);
    EXPECT_EQ(ValueOf(patched, 0, 8, 2).pointer, nullptr);

    EXPECT_NE(KeyedTable::GetRow(table, 1).cells, nullptr);
    EXPECT_EQ(KeyedTable::GetRow(table, 2).cells, nullptr);
    EXPECT_EQ(KeyedTable::GetRow(table, 0xFFFFFFFFu).cells, nullptr);
}

TEST(KeyedTable, ACycleInAChainEndsTheWalk)
{
    Fixture fixture;
    const uint32_t entryArray = Read(fixture.bytes, 32);
    auto link = [&](uint32_t entry) { return Read(fixture.bytes, entryArray + 16 * entry + 12); };
    const uint32_t second = link(3) & 0x7FFFFFFFu;
    const uint32_t third = link(second);
    EXPECT_EQ(link(third), kEntries);  // chains end with a link equal to the count
    Patch(&fixture.bytes, entryArray + 16 * third + 12, second);
    EXPECT_EQ(Find(fixture.Table(), 50, 3), nullptr);
    EXPECT_NE(Find(fixture.Table(), 3, 23), nullptr);
}

TEST(BlockNames, CompareAtMostEightCharacters)
{
    EXPECT_TRUE(qmx::data::BlockNamesEqual("ABCDEFGHxx", "ABCDEFGHyy"));
    EXPECT_TRUE(qmx::data::BlockNamesEqual("AB\0x", "AB\0y"));
    EXPECT_FALSE(qmx::data::BlockNamesEqual("ABC", "ABD"));
    EXPECT_FALSE(qmx::data::BlockNamesEqual("ABC", "ABCD"));
}

}  // namespace
