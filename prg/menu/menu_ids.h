// The ids of the menu framework: one state id per menu state class (the
// key of a state machine's table) and one menu id per list model (the index
// of its cursor memory).
//
// Thread rules: constants; any thread.
#pragma once
#include <cstdint>

namespace Menu {

enum MenuStateId : int32_t {
    kStateTitleMenu = 0,
    kStatePauseMenu = 1,
    kStateInventoryTop = 2,
    kStateInventoryMapDetail = 3,
    kStateInventoryMapAll = 4,
    kStateInventoryMapDetailSecond = 5,  // the second map-detail object
    kStateItemList = 6,
    kStateCameraList = 7,
    kStatePhotoList = 8,
    kStateGhostList = 9,
    kStateOptionTop = 10,
    kStateOptionBasic = 11,
    kStateOptionCamera = 12,
    kStateOptionDisplaySound = 13,
    kStateOptionManual = 14,
    kStateOptionGraphic = 15,
    kStateOptionKeyConfig = 16,
    kStateMissionSelectTop = 17,
    kStateGameoverMenu = 18,
    kStateNewGame = 19,
    kStateDigitalArtBookTop = 20,
    kStateDigitalArtBookArtWork = 21,
    kStateDigitalArtBookSoundTrack = 22,
    kStateNone = 23,
};
// Valid state ids are 0 .. kStateIdCount - 1.
constexpr int32_t kStateIdCount = kStateNone;

// What a state machine's pending request asks for.
enum RequestKind : int32_t {
    kRequestNone = 0,
    kRequestChange = 1,
    kRequestPush = 2,
    kRequestBack = 3,
};

enum MenuId : int32_t {
    kMenuTitleMenu = 0,
    kMenuPauseMenu = 1,
    kMenuInventoryTop = 2,
    kMenuItemList = 3,
    kMenuCameraList = 4,
    kMenuCameraEquipFilm = 5,
    kMenuCameraEquipLensSlot = 6,
    kMenuCameraEquipLens = 7,
    kMenuCameraEquipDevice = 8,
    kMenuCameraEnhancementCamera = 9,
    kMenuCameraEnhancementLens = 10,
    kMenuPhotoListOnMemory = 11,
    kMenuPhotoEditOnMemory = 12,
    kMenuPhotoListStorage = 13,
    kMenuPhotoEditStorage = 14,
    kMenuPhotoSort = 15,
    kMenuGhostList = 16,
    kMenuOptionTop = 17,
    kMenuOptionBasic = 18,
    kMenuOptionCamera = 19,
    kMenuOptionDisplaySound = 20,
    kMenuOptionManual = 21,
    kMenuOptionGraphic = 22,
    kMenuOptionKeyConfig = 23,
    kMenuMissionSelectTop = 24,
    kMenuMissionDetail = 25,
    kMenuMissionItem = 26,
    kMenuUnused27 = 27,
    kMenuGameoverMenu = 28,
    kMenuItemSurveyCameraList = 29,
    kMenuCostumeSelect = 30,
    kMenuFirstGammaSetting = 31,
    kMenuDigitalArtBookTop = 32,
    kMenuDigitalArtBookChapter = 33,
    kMenuDigitalArtBookChapterTop = 34,
    kMenuDigitalArtBookArtWork = 35,
    kMenuDigitalArtBookSoundTrack = 36,
};
constexpr int32_t kMenuIdCount = 37;

}  // namespace Menu
