// qmx::data::NameIndexTable: a read-only hashed index from names to entry
// numbers (and optional 32-bit values), embedded as a block in data files
// and read in place.
//
// Block layout (little-endian, offsets from the block start):
//    0  8  block name, NUL-padded (not terminated when 8 long)
//    8  4  magic 0x4E494431 (the bytes "1DIN"; tools call it "NID1")
//   12  4  not read here (files use it for the block's size)
//   16  4  slot count n
//   20  4  values present (non-zero: n uint32 values follow the slots)
//   24 8n  slots {uint32 entry, uint32 link}
//        4n values, indexed by entry (only with the flag)
// A slot's link: on a name's home slot (hash mod n) the top bit says that
// the chain of that hash starts there and the low 31 bits give the next
// slot; on later slots the whole word is the next slot; any value >= n ends
// the chain.
//
// Names are compared by a caller-supplied function, since they live in a
// separate string block; CompareEntry reads the standard one, a uint32 per
// entry holding the offsets of two length-prefixed pieces (high 16 bits:
// prefix, low 16 bits: suffix), each a signed length byte (0-127) and the
// characters. An entry's name is prefix then suffix.
//
// Blocks come from files: FromData checks the block against its size before
// anything is read, and every lookup stays inside it. A missing, foreign or
// malformed block behaves as an empty table. Views are plain values; any
// thread may read them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmx::data {

// A name as characters and length; not terminated.
struct Name {
    const char* characters = nullptr;
    size_t length = 0;
};

// A byte range that a compare function may read, such as a string block.
struct ByteRange {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};

struct NameIndexTable {
    // The magic word at byte 8.
    static constexpr uint32_t kMagic = 0x4E494431u;
    static constexpr uint64_t kHeaderSize = 24;

    // compare(context, entry, name): true when the entry's name is `name`.
    using CompareFunction = bool (*)(const void* context, uint64_t entry, const Name& name);
    struct Compare {
        CompareFunction function = nullptr;
        const void* context = nullptr;
    };

    // On success: the entry, its value (or, in a table without values, the
    // flag word, which reads 0) and the first byte after the slots. Not
    // found: entry 0 and both pointers on one static 0.
    struct Result {
        uint64_t entry = 0;
        const uint32_t* value = nullptr;
        const uint8_t* data = nullptr;
    };

    // A checked view of `block`; an empty table when the block is null,
    // shorter than its header and slots, misaligned (its words are handed out
    // as uint32 pointers) or of another magic.
    static NameIndexTable FromData(const void* block, uint64_t size);

    static Result Find(const NameIndexTable& table, const Name& name, const Compare& compare);
    static bool IsFound(const Result& result);

    // The standard compare function; `stringBlock` is a const ByteRange*.
    static bool CompareEntry(const void* stringBlock, uint64_t entry, const Name& name);

    // Entry `entry`'s name: its two pieces (the piece at the high 16 bits of
    // the entry word first). False when the word or a piece is outside.
    static bool GetEntryName(const ByteRange& strings, uint64_t entry, Name* prefix, Name* suffix);

    // The block name, up to 8 characters (stops at the first NUL).
    static Name GetName(const NameIndexTable& table);

    // The bytes from the end of the slots to the end of the block.
    static ByteRange GetDataAfterSlots(const NameIndexTable& table);

    const uint8_t* block = nullptr;  // null: the empty table
    uint64_t size = 0;
    uint32_t slotCount = 0;
    bool hasValues = false;
};

}  // namespace qmx::data
