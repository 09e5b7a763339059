// The game's part in the system floor for a test, installed as the
// application installs it at start-up (app/game_system_hookup.h) and put
// back as it was when the scope ends:
// - GameLoadSetServicesScope: the resource kinds the load sets make
//   (effects, animation, sound banks, messages, areas, stage data,
//   cutscene data) and the load sets' game services;
// - GameBankServicesScope: the banks' services (costume, ghosts,
//   characters, the common character table, in-game events);
// - NoLoadSetResourceKindsScope, NoBankGameServicesScope: none of them,
//   the state of a system floor with no game above it;
// - SavedLoadSetServices: only puts back what was installed, for a test
//   that installs its own.
//
// Header-only, for the game's test program.
#pragma once
#include "app/hookup/game_system_hookup.h"
#include "system/bank/bank_game_services.h"
#include "system/loadset/load_set_game_services.h"
#include "system/loadset/load_set_resource_kinds.h"

namespace testsupport {

class SavedLoadSetServices {
public:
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

template <bool kInstall>
class BankGameServicesScope {
public:
    BankGameServicesScope() : m_saved(Game::GetBankGameServices())
    {
        if (kInstall)
            Game::InstallGameBankServices();
        else
            Game::SetBankGameServices({});
    }
    ~BankGameServicesScope() { Game::SetBankGameServices(m_saved); }
    BankGameServicesScope(const BankGameServicesScope&) = delete;
    BankGameServicesScope& operator=(const BankGameServicesScope&) = delete;

private:
    Game::BankGameServices m_saved;
};
using GameBankServicesScope = BankGameServicesScope<true>;
using NoBankGameServicesScope = BankGameServicesScope<false>;

}  // namespace testsupport
