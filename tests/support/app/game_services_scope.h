// The application's answers to the lower floors for a test's scope: the
// graphics' services (app/game_graphics_hookup.h), and the game-state part
// of the sound's (the pause manager's level, the options' voice language,
// the weather's rain: app/game_sound_hookup.h), and the items' services
// (the player, the touch, the camera and the inventory's partners:
// app/game_item_hookup.h). Each scope puts back what was installed before it.
#pragma once
#include "app/hookup/game_graphics_hookup.h"
#include "app/hookup/game_item_hookup.h"
#include "app/hookup/game_sound_hookup.h"
#include "graphics/game_graphics_services.h"
#include "item/inventory/inventory_game_services.h"
#include "item/item_game_services.h"
#include "sound/game_sound_services.h"

namespace testsupport {

class GameGraphicsServicesScope {
public:
    GameGraphicsServicesScope() : m_before(Graphics::GetGameGraphicsServices()) { Game::InstallGameGraphicsServices(); }
    ~GameGraphicsServicesScope() { Graphics::SetGameGraphicsServices(m_before); }
    GameGraphicsServicesScope(const GameGraphicsServicesScope&) = delete;
    GameGraphicsServicesScope& operator=(const GameGraphicsServicesScope&) = delete;

private:
    Graphics::GameGraphicsServices m_before;
};

class GameStateSoundServicesScope {
public:
    GameStateSoundServicesScope() : m_before(Sound::GetGameSoundServices())
    {
        Sound::GameSoundServices services = m_before;
        Game::FillGameStateSoundServices(&services);
        Sound::SetGameSoundServices(services);
    }
    ~GameStateSoundServicesScope() { Sound::SetGameSoundServices(m_before); }
    GameStateSoundServicesScope(const GameStateSoundServicesScope&) = delete;
    GameStateSoundServicesScope& operator=(const GameStateSoundServicesScope&) = delete;

private:
    Sound::GameSoundServices m_before;
};

class GameItemServicesScope {
public:
    GameItemServicesScope()
        : m_game(Item::GetItemGameServices()), m_inventory(Item::GetInventoryGameServices())
    {
        Game::InstallGameItemServices();
    }
    ~GameItemServicesScope()
    {
        Item::SetItemGameServices(m_game);
        Item::SetInventoryGameServices(m_inventory);
    }
    GameItemServicesScope(const GameItemServicesScope&) = delete;
    GameItemServicesScope& operator=(const GameItemServicesScope&) = delete;

private:
    Item::ItemGameServices m_game;
    Item::InventoryGameServices m_inventory;
};

}  // namespace testsupport
