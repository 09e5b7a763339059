// The game's part in the system floor for a test, installed as the
// application installs it at start-up (app/game_system_hookup.h) and put
// back as it was when the scope ends:
// - GameLoadSetServicesScope: the resource kinds the load sets make
//   (effects, animation, sound banks, messages, areas, stage data,
//   cutscene data) and the load sets' game services;
// - GameBankServicesScope: the banks' services (costume, ghosts,
//   characters, the common character table, in-game events);
// - NoLoadSetResourceKindsScope: no kind and no load-set service at all,
//   the state of a system floor with no game above it.
//
// Header-only, for the game's test program.
#pragma once
#include "app/game_system_hookup.h"
#include "system/bank/bank_game_services.h"
#include "system/loadset/load_set_game_services.h"
#include "system/loadset/load_set_resource_kinds.h"

namespace testsupport {

class SavedLoadSetServices {
protected:
    SavedLoadSetServices() : m_services(System::GetLoadSetGameServices())
    {
        for (int32_t i = 0; i < System::kLoadSetResourceKindCount; ++i)
            m_kinds[i] = System::GetLoadSetResourceKind(static_cast<System::LoadSetResourceKind>(i));
    }
    ~SavedLoadSetServices()
    {
        for (int32_t i = 0; i < System::kLoadSetResourceKindCount; ++i)
            System::SetLoadSetResourceKind(static_cast<System::LoadSetResourceKind>(i), m_kinds[i]);
        System::SetLoadSetGameServices(m_services);
    }
    SavedLoadSetServices(const SavedLoadSetServices&) = delete;
    SavedLoadSetServices& operator=(const SavedLoadSetServices&) = delete;

private:
    System::LoadSetResourceKindOps m_kinds[System::kLoadSetResourceKindCount];
    System::LoadSetGameServices m_services;
};

class GameLoadSetServicesScope : SavedLoadSetServices {
public:
    GameLoadSetServicesScope() { Game::InstallGameLoadSetServices(); }
};

class NoLoadSetResourceKindsScope : SavedLoadSetServices {
public:
    NoLoadSetResourceKindsScope()
    {
        for (int32_t i = 0; i < System::kLoadSetResourceKindCount; ++i)
            System::SetLoadSetResourceKind(static_cast<System::LoadSetResourceKind>(i), {});
        System::SetLoadSetGameServices({});
    }
};

class GameBankServicesScope {
public:
    GameBankServicesScope() : m_saved(Game::GetBankGameServices()) { Game::InstallGameBankServices(); }
    ~GameBankServicesScope() { Game::SetBankGameServices(m_saved); }
    GameBankServicesScope(const GameBankServicesScope&) = delete;
    GameBankServicesScope& operator=(const GameBankServicesScope&) = delete;

private:
    Game::BankGameServices m_saved;
};

}  // namespace testsupport
