#include "item/item_kinds.h"

#include <cstring>

namespace Item {
namespace {

const char* const kItemKindNames[kItemKindCount] = {
    "", "ACCENTUATE_LIGHT", "DUMMY_ITEM", "FLASH_LIGHT", "", "", "", "", "", "",
    "", "", "", "", "", "JISHOU_K_KNIFE", "JISHOU_G_KNIFE", "", "KILLER_TORCH", "KILLER_KNIFE",
    "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "SPIRITUAL_LIGHT",
};

}  // namespace

int32_t FindItemKind(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return kNoItemKind;
    for (int32_t kind = 0; kind < kItemKindCount; ++kind)
        if (kItemKindNames[kind] != nullptr && std::strcmp(kItemKindNames[kind], name) == 0)
            return kind;
    return kNoItemKind;
}

ItemKindName GetItemKindName(int32_t kind)
{
    const char* name = kind >= 0 && kind < kItemKindCount && kItemKindNames[kind] != nullptr ? kItemKindNames[kind] : "";
    return ItemKindName{name, std::strlen(name)};
}

}  // namespace Item
