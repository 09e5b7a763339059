// The items reaching into the layouts above them: refused.
#include "character/character_manager.h"
#include "item/item_object.h"
#include "layout/layout_manager.h"
