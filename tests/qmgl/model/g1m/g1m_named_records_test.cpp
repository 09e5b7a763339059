#include "qmgl/model/g1m/g1m_named_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/model/g1m/g1m_model.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::S_G1M_NAMED_RECORD;
using qmgl::S_G1M_NAMED_RECORD_TABLE;

S_G1M_NAMED_RECORD Named(uint32_t value, uint32_t hash, const char* name)
{
    S_G1M_NAMED_RECORD record{};
    record.value = value;
    record.nameHash = hash;
    record.name = name;
    return record;
}

// A table in the block shape {count, 4 bytes, records}.
std::vector<uint8_t> TableOf(const std::vector<S_G1M_NAMED_RECORD>& records)
{
    std::vector<uint8_t> bytes(8 + records.size() * sizeof(S_G1M_NAMED_RECORD) + 16);
    auto* table = reinterpret_cast<S_G1M_NAMED_RECORD_TABLE*>(bytes.data());
    table->count = static_cast<uint32_t>(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        (*table)[static_cast<uint32_t>(i)] = records[i];
    return bytes;
}

std::vector<uint32_t> Values(const S_G1M_NAMED_RECORD_TABLE* table)
{
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < table->count; ++i)
        values.push_back((*table)[i].value);
    return values;
}

TEST(G1MNamedRecords, MergesOnlyNamesNotYetPresent)
{
    // Strings at other addresses with the same text count as the same name.
    std::string alphaCopy = "alpha";
    std::vector<uint8_t> existing = TableOf({Named(1, 10, "alpha"), Named(2, 20, "beta")});
    struct Case {
        const char* what;
        std::vector<S_G1M_NAMED_RECORD> records;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {"nothing to merge", {}, {1, 2}},
        {"same hash and text, other pointer", {Named(9, 10, alphaCopy.c_str())}, {1, 2}},
        {"same text, other hash", {Named(3, 11, "alpha")}, {1, 2, 3}},
        {"same hash, other text (a collision)", {Named(4, 10, "gamma")}, {1, 2, 4}},
        {"a name repeated in the list is taken once", {Named(5, 30, "delta"), Named(6, 30, "delta")}, {1, 2, 5}},
        {"null names match only each other", {Named(7, 40, nullptr), Named(8, 40, nullptr)}, {1, 2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RecordingAllocator allocator;
        auto* table = reinterpret_cast<const S_G1M_NAMED_RECORD_TABLE*>(existing.data());
        S_G1M_NAMED_RECORD_TABLE* merged = qmgl::MergeNamedRecords(
            table, &allocator, static_cast<uint32_t>(c.records.size()), c.records.data());
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(Values(merged), c.values);
        EXPECT_EQ(allocator.GetUsedSizeOfCategory(qmgl::kG1MAllocationCategory), allocator.GetUsedSize());
        // The source table is left as it was.
        EXPECT_EQ(table->count, 2u);
        allocator.Free(merged);
    }
}

TEST(G1MNamedRecords, NullTableTakesAtMostThirtyTwoRecords)
{
    std::vector<std::string> names;
    std::vector<S_G1M_NAMED_RECORD> records;
    for (uint32_t i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "n%u", i);
        names.emplace_back(name);
    }
    for (uint32_t i = 0; i < 40; ++i)
        records.push_back(Named(i, i, names[i].c_str()));
    testsupport::RecordingAllocator allocator;
    S_G1M_NAMED_RECORD_TABLE* merged = qmgl::MergeNamedRecords(nullptr, &allocator, 40, records.data());
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->count, qmgl::kMaxMergedNamedRecords);
    EXPECT_STREQ((*merged)[31].name, "n31");
    allocator.Free(merged);
}

TEST(G1MNamedRecords, FailedAllocationGivesNull)
{
    std::vector<uint8_t> existing = TableOf({Named(1, 10, "alpha")});
    const S_G1M_NAMED_RECORD extra = Named(2, 20, "beta");
    testsupport::RecordingAllocator allocator;
    allocator.FailNext(1);
    EXPECT_EQ(qmgl::MergeNamedRecords(reinterpret_cast<const S_G1M_NAMED_RECORD_TABLE*>(existing.data()), &allocator,
                                      1, &extra),
              nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
