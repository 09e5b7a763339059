#include "item/put/dummy_item.h"

namespace Item {

const WorkTypeTag DummyItem::kTypeTag{"DummyItem"};

}  // namespace Item
