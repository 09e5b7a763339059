#include "support/item/item_kind_data_writer.h"

#include <cstring>

#include "support/name_table_writer.h"

namespace testsupport {
namespace {

// The table's word that holds where the records start.
constexpr size_t kRecordArrayWord = 12;
// Name slots of the table: a few more than the template's kinds, so that
// chains stay short.
constexpr uint32_t kNameSlots = 7;

void PutWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int b = 0; b < 4; ++b)
        out.push_back(static_cast<uint8_t>(word >> (8 * b)));
}

}  // namespace

std::vector<uint8_t> BuildItemKindData(const std::vector<ItemKindRecordSpec>& records)
{
    NameIndexWriter names("ITEMDATA", kNameSlots, false);
    for (const ItemKindRecordSpec& record : records)
        names.Add(record.kind, "");
    std::vector<uint8_t> block = names.Build();
    while (block.size() % 4 != 0)
        block.push_back(0);
    const auto recordsAt = static_cast<uint32_t>(block.size());
    for (int b = 0; b < 4; ++b)
        block[kRecordArrayWord + b] = static_cast<uint8_t>(recordsAt >> (8 * b));
    for (const ItemKindRecordSpec& record : records) {
        uint32_t push = 0;
        std::memcpy(&push, &record.push, sizeof(push));
        PutWord(block, record.hitFlags);
        PutWord(block, static_cast<uint32_t>(record.damage));
        PutWord(block, push);
    }
    return block;
}

}  // namespace testsupport
