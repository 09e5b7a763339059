// Drops the bank managers and the costume and ghost singletons the banks
// reach, so that the next user builds them fresh. For rigs whose tests run
// banks, or a scene that releases them, and leave no bank half released
// (a bank still releasing refuses the next Initialize).
//
// Header-only, for the game's test program.
#pragma once
#include "game/ghost/ghost_manager.h"
#include "item/equipment/costume_data.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/character_bank_manager.h"
#include "system/singleton_ptr.h"

namespace testsupport {

inline void DropBankSingletons()
{
    const System::SingletonInvalidateEvent event{};
    System::SingletonPtr<Game::BgBankManager>::Holder().Handle(event);
    System::SingletonPtr<Game::StageBankManager>::Holder().Handle(event);
    System::SingletonPtr<Game::CharacterBankManager>::Holder().Handle(event);
    System::SingletonPtr<Game::PlayerBankManager>::Holder().Handle(event);
    System::SingletonPtr<Game::MissionBankManager>::Holder().Handle(event);
    System::SingletonPtr<Game::RtmBankManager>::Holder().Handle(event);
    System::SingletonPtr<Game::ZoneBankManager>::Holder().Handle(event);
    System::SingletonPtr<Game::PhotoModeBankManager>::Holder().Handle(event);
    System::SingletonPtr<Game::CommonBankManager>::Holder().Handle(event);
    System::SingletonPtr<Game::CommonEffectBankManager>::Holder().Handle(event);
    System::SingletonPtr<CostumeData>::Holder().Handle(event);
    System::SingletonPtr<Game::Ghost::GhostManager>::Holder().Handle(event);
}

}  // namespace testsupport
