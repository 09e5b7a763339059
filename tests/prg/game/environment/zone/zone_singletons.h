// What a zone change through the game's surroundings leaves behind: the
// installed stand-in layouts and the singletons the change reached. Tests
// that run changes put it all back with DropZoneSingletons.
#pragma once

#include "system/pause_manager.h"
#include "system/singleton_ptr.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/sub_screen_map_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "layout/common/layout_common_loading.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "system/bank/bank_kinds.h"
#include "system/game_stage_manager.h"
#include "system/stage_area_manager.h"

namespace testsupport {

template <class T>
void DropSingleton()
{
    System::SingletonPtr<T>::Holder().Handle(System::SingletonInvalidateEvent{});
}

inline void DropZoneSingletons()
{
    Layout::SetCommonLoading(nullptr);
    Layout::SetIngameTextWindow(nullptr);
    DropSingleton<Game::ZoneManager>();
    DropSingleton<Map::InventoryMapManager>();
    DropSingleton<Map::SubScreenMapManager>();
    Game::StageAreaManager::GetInstance()->Reset();
    DropSingleton<Game::StageAreaManager>();
    DropSingleton<Game::GameStage::GameStageManager>();
    DropSingleton<Game::PauseManager>();
    DropSingleton<Game::ZoneBankManager>();
    DropSingleton<Game::StageBankManager>();
    DropSingleton<Game::BgBankManager>();
}

}  // namespace testsupport
