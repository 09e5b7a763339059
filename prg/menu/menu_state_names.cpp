#include "menu/menu_state_names.h"

#include "menu/menu_ids.h"

namespace Menu {
namespace {

// Indexed by MenuStateId.
constexpr const char* kMenuStateNames[kStateIdCount] = {
    "title menu",
    "pause",
    "inventory",
    "map detail",
    "map",
    "map detail (second)",
    "item list",
    "camera",
    "album",
    "ghost list",
    "options",
    "options: basic",
    "options: camera",
    "options: display and sound",
    "options: manual",
    "options: graphics",
    "options: key configuration",
    "mission select",
    "game over menu",
    "new game",
    "art book",
    "art book: artwork",
    "art book: sound track",
};

}  // namespace

const char* GetMenuStateName(int32_t id)
{
    return id >= 0 && id < kStateIdCount ? kMenuStateNames[id] : "unknown";
}

}  // namespace Menu
