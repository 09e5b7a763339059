// Value tables of effect data: n 16-byte value records read from a stream
// into one block, with the payloads the records name placed after them.
//
// Stream form: {uint32 block size, uint32 n}, then n records, each a 16-byte
// record {int32 id; uint8 kind at byte 4; 3 bytes; 8-byte payload pointer,
// 0 in the stream} followed at once by its payload:
//   kind 2: 16 bytes;  kind 3: 64 bytes;
//   kind 5: a 32-byte header {int32 kind, int32 flags, pointer a, pointer b},
//           then by flags a 64-byte block (bit 1; else 16 bytes for bit 0)
//           named by a, and a 64-byte block (bit 3; else 16 for bit 2) named
//           by b;
//   kind 6: a 32-byte header {int32, uint16 size, uint16 type, pointer at
//           8, int32 at 16}, then for types 3 and 4 `size` payload bytes
//           named by the pointer;
//   other kinds: no payload.
// Block form: {uint32 block size, 8 zero bytes, uint32 n}, the n record
// slots, then every payload 16-byte aligned in record order, each record's
// pointer naming its payload (for kinds 5 and 6, the copied header).
//
// The block size comes from the stream and every record and payload is
// checked against it before it is written.
#pragma once
#include <cstdint>

namespace qmgl {

class CInputStream;
class IMemoryAllocator;

constexpr uint32_t kValueTableHeaderBytes = 16;
constexpr uint32_t kValueRecordBytes = 16;
// Value tables are a few kilobytes; a larger size field is a broken stream.
constexpr uint32_t kValueTableMaxBytes = 16u << 20;

// The block, allocated 16-aligned from `allocator` with the effect tag; null
// on a short read, a record or payload that does not fit the block size, or
// an allocation failure (nothing is kept then).
uint8_t* LoadValueTable(CInputStream* stream, IMemoryAllocator* allocator);

}  // namespace qmgl
