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

// Indexed by MenuId: a list model goes by the name of the state that shows
// it, and a state of several lists adds the list's own.
constexpr const char* kMenuListNames[kMenuIdCount] = {
    kMenuStateNames[kStateTitleMenu],
    kMenuStateNames[kStatePauseMenu],
    kMenuStateNames[kStateInventoryTop],
    kMenuStateNames[kStateItemList],
    kMenuStateNames[kStateCameraList],
    "camera: film",
    "camera: lens slots",
    "camera: lenses",
    "camera: parts",
    "camera: camera enhancement",
    "camera: lens enhancement",
    "album: memory",
    "album: memory edit",
    "album: storage",
    "album: storage edit",
    "album: sort",
    kMenuStateNames[kStateGhostList],
    kMenuStateNames[kStateOptionTop],
    kMenuStateNames[kStateOptionBasic],
    kMenuStateNames[kStateOptionCamera],
    kMenuStateNames[kStateOptionDisplaySound],
    kMenuStateNames[kStateOptionManual],
    kMenuStateNames[kStateOptionGraphic],
    kMenuStateNames[kStateOptionKeyConfig],
    kMenuStateNames[kStateMissionSelectTop],
    "mission select: detail",
    "mission select: items",
    "unused list 27",
    kMenuStateNames[kStateGameoverMenu],
    "item list: survey camera",
    "costume select",
    "first brightness setting",
    kMenuStateNames[kStateDigitalArtBookTop],
    "art book: chapter",
    "art book: chapter top",
    kMenuStateNames[kStateDigitalArtBookArtWork],
    kMenuStateNames[kStateDigitalArtBookSoundTrack],
};

}  // namespace

const char* GetMenuListName(int32_t menuId)
{
    return menuId >= 0 && menuId < kMenuIdCount ? kMenuListNames[menuId] : "unknown";
}

const char* GetMenuStateName(int32_t id)
{
    return id >= 0 && id < kStateIdCount ? kMenuStateNames[id] : "unknown";
}

}  // namespace Menu
