// Fuzzes the item data binding: every record handed out for the 75 kinds
// lies wholly inside the block (each byte is read, so one outside shows up
// under the sanitizers).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "item/item_kinds.h"

namespace {

volatile uint32_t g_itemKindDataSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, aligned as a loaded file would be.
    std::vector<uint32_t> words((size + 3) / 4);
    auto* block = reinterpret_cast<uint8_t*>(words.data());
    for (size_t i = 0; i < size; ++i)
        block[i] = data[i];
    Item::BindItemKindData(size > 0 ? block : nullptr, size);
    uint32_t sum = 0;
    for (int32_t kind = 0; kind < Item::kItemKindCount; ++kind) {
        const uint8_t* record = Item::GetItemKindData(kind);
        if (record == nullptr)
            continue;
        if (record < block || record + Item::kItemKindDataRecordSize > block + size)
            std::abort();
        for (uint64_t i = 0; i < Item::kItemKindDataRecordSize; ++i)
            sum += record[i];
    }
    g_itemKindDataSink = sum;
    Item::BindItemKindData(nullptr, 0);
    return 0;
}
