// Graphics::ClothParameterSetFile: a checked view of a character's cloth
// parameter file: n named parameter sets (a dry one and its "_wet" twin,
// among others), each a table of per-part records of 19 floats and 3 bytes
// that start the cloth part's parameter record.
//
// Layout read (little-endian uint32, offsets from the file start): 20 the
// set count n, 32 the offset of n set offsets (0: no set), 40 the offset of
// a NID1 name table mapping names to set indices (0: none). A set: 20 its
// record count m, 32 the offset (from the set) of m record offsets (from
// the set; 0: no record).
//
// Every offset and count is checked against the file size in 64 bits: a
// set or record table or a record that does not lie wholly inside the file
// is "no set" or "no record", and a name table outside it is empty. Views
// are plain values over bytes the caller keeps.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmx/data/name_index_table.h"

namespace qmgl {
struct ClothParameters;
}

namespace Graphics {

class ClothParameterSetFile {
public:
    static constexpr uint64_t kRecordBytes = 79;  // 19 floats, then bytes 76-78

    ClothParameterSetFile(const uint8_t* data, uint64_t size);

    // 0 when the header does not fit.
    uint32_t GetSetCount() const { return m_setCount; }
    // The set index of a name, -1 when absent.
    int64_t FindSet(const char* name, size_t length) const;
    // Record `index` of set `set`, null for no set or no record.
    const uint8_t* GetRecord(int64_t set, int64_t index) const;

    // The blend of record i of two sets: floats (1 - w) dry + w wet, the
    // bytes of the dry record below w = 0.5 and the wet one's from there,
    // the rest 0. False, nothing written, when either record is missing.
    static bool Blend(const uint8_t* dry, const uint8_t* wet, float wetness, qmgl::ClothParameters* out);

private:
    // The offset of set `set`, 0 for none.
    uint64_t SetOffset(int64_t set) const;

    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
    uint32_t m_setCount = 0;
    uint64_t m_setTable = 0;
    qmx::data::NameIndexTable m_names;
    qmx::data::ByteRange m_strings;
};

}  // namespace Graphics
