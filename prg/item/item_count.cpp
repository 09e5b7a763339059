#include "item/item_count.h"

#include <map>

namespace Item {
namespace {

std::map<int32_t, int32_t>& ItemCountsByKind()
{
    static std::map<int32_t, int32_t> counts;
    return counts;
}

}  // namespace

int32_t CountItemsOfKind(int32_t kind)
{
    const auto found = ItemCountsByKind().find(kind);
    return found == ItemCountsByKind().end() ? 0 : found->second;
}

void SetItemCountOfKind(int32_t kind, int32_t count)
{
    ItemCountsByKind()[kind] = count;
}

void ClearItemCounts()
{
    ItemCountsByKind().clear();
}

}  // namespace Item
