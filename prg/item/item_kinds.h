// The 75 item kinds (ids 0-74; 75 stands for none): their names, the name
// lookup over a byte-wise sorted index, and the optional 12-byte data record
// of each kind in the bound item data block.
//
// Item data block: a name-index ("NID1") table of kind names whose word at
// byte 12 gives the byte offset (from the block start) of the record array;
// a name's entry number is its record index. Binding checks the block
// against its size: an offset past the block refuses the bind, and a kind
// whose record would end past the block has no record (-1).
//
// Thread rules: the names are constant (any thread); binding and the data
// lookups run on the update thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Item {

constexpr int32_t kItemKindCount = 75;
// The kind id of "no kind".
constexpr int32_t kNoItemKind = 75;
// The kind of the stage's accentuate lights.
constexpr int32_t kItemKindAccentuateLight = 1;
// Bytes of one item data record.
constexpr uint64_t kItemKindDataRecordSize = 12;

struct ItemKindName {
    const char* name;
    size_t length;
};

// The kind of a NUL-terminated name; kNoItemKind for null, "" or an unknown name.
int32_t FindItemKind(const char* name);
// The name of a kind in 0-74 ("" outside).
ItemKindName GetItemKindName(int32_t kind);
// Kinds that ghosts hold (weapons, spirits).
bool IsGhostHeldItemKind(int32_t kind);

// Binds the item data block of `size` bytes (null: unbinds). False, with
// nothing bound, for a block without names or whose record array starts
// past its end. The block must stay alive while bound.
bool BindItemKindData(const void* block, uint64_t size);
// The kind's 12-byte record, or null (nothing bound, no record, or a kind
// outside 0-74).
const uint8_t* GetItemKindData(int32_t kind);
// The kind's record index in the bound block (-1: none).
int64_t GetItemKindDataIndex(int32_t kind);

}  // namespace Item
