// Writer of a character's cloth parameter file: n named sets, each a table
// of part records (19 floats, then 3 bytes at 76-78), with the names in a
// NID1 table whose values are the set indices. Header-only.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/name_table_writer.h"

namespace testsupport {

struct ClothPartRecordSpec {
    float floats[19] = {};
    uint8_t bytes[3] = {};
};

// A record whose floats count up from `base` and whose three bytes count
// up from `flag`, so that blends and byte choices can be told apart.
inline ClothPartRecordSpec CountingClothRecord(float base, uint8_t flag)
{
    ClothPartRecordSpec r;
    for (int i = 0; i < 19; ++i)
        r.floats[i] = base + static_cast<float>(i);
    r.bytes[0] = flag;
    r.bytes[1] = static_cast<uint8_t>(flag + 1);
    r.bytes[2] = static_cast<uint8_t>(flag + 2);
    return r;
}

struct ClothParameterSetSpec {
    std::string name;
    std::vector<ClothPartRecordSpec> records;
};

// Where the built file keeps its parts, so that tests can break them.
struct ClothParameterFileLayout {
    uint64_t setTable = 0;
    uint64_t names = 0;
    std::vector<uint64_t> sets;
};

inline void PutWord(std::vector<uint8_t>& bytes, uint64_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

inline std::vector<uint8_t> BuildClothParameterFile(const std::vector<ClothParameterSetSpec>& sets,
                                                    ClothParameterFileLayout* layout = nullptr)
{
    ClothParameterFileLayout where;
    std::vector<uint8_t> bytes(48, 0);
    PutWord(bytes, 20, static_cast<uint32_t>(sets.size()));
    where.setTable = bytes.size();
    PutWord(bytes, 32, static_cast<uint32_t>(where.setTable));
    bytes.resize(bytes.size() + 4 * sets.size(), 0);
    for (size_t s = 0; s < sets.size(); ++s) {
        const uint64_t base = (bytes.size() + 3) / 4 * 4;
        bytes.resize(base + 48, 0);
        where.sets.push_back(base);
        PutWord(bytes, where.setTable + 4 * s, static_cast<uint32_t>(base));
        const std::vector<ClothPartRecordSpec>& records = sets[s].records;
        PutWord(bytes, base + 20, static_cast<uint32_t>(records.size()));
        const uint64_t table = bytes.size();
        PutWord(bytes, base + 32, static_cast<uint32_t>(table - base));
        bytes.resize(table + 4 * records.size(), 0);
        for (size_t r = 0; r < records.size(); ++r) {
            const uint64_t at = (bytes.size() + 3) / 4 * 4;
            bytes.resize(at + 80, 0);
            PutWord(bytes, table + 4 * r, static_cast<uint32_t>(at - base));
            std::memcpy(bytes.data() + at, records[r].floats, sizeof(records[r].floats));
            std::memcpy(bytes.data() + at + 76, records[r].bytes, 3);
        }
    }
    NameIndexWriter names("clothset", 7, true);
    for (size_t s = 0; s < sets.size(); ++s)
        names.Add(sets[s].name, "", static_cast<uint32_t>(s));
    const std::vector<uint8_t> table = names.Build();
    where.names = (bytes.size() + 3) / 4 * 4;
    bytes.resize(where.names, 0);
    bytes.insert(bytes.end(), table.begin(), table.end());
    PutWord(bytes, 40, static_cast<uint32_t>(where.names));
    if (layout != nullptr)
        *layout = where;
    return bytes;
}

}  // namespace testsupport
