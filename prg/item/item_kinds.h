// The item kinds (ids 0-74; 75 stands for none) by name. Only the kinds
// the game has named so far are in the table; the others answer an empty
// name and are never found, until the item kind table arrives whole.
//
// Thread rules: read-only static data, any thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Item {

constexpr int32_t kItemKindCount = 75;
// The kind id of "no kind".
constexpr int32_t kNoItemKind = 75;
// The kind of the stage's accentuate lights.
constexpr int32_t kItemKindAccentuateLight = 1;

struct ItemKindName {
    const char* name;
    size_t length;
};

// The kind of a NUL-terminated name; kNoItemKind for null, "" or an unknown name.
int32_t FindItemKind(const char* name);
// The name of a kind in 0-74 ("" for an unnamed kind or one outside).
ItemKindName GetItemKindName(int32_t kind);

}  // namespace Item
