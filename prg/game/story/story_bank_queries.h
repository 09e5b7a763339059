// Whether the banks hold a load set (or a list of them) loaded and ready
// under instance 0, as the story's waits and conditions ask: the character
// bank, else the stage bank, else the background bank; and the stage and
// background banks alone, which hold the stages.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "system/loadset/loadset_list.h"

namespace Game::Story {

bool IsLoadSetInAnyBank(int32_t loadSet);
bool IsLoadSetListInAnyBank(const System::LoadsetList& list);
bool IsLoadSetInStageBanks(int32_t loadSet);
// The character bank alone.
bool IsLoadSetInCharacterBank(int32_t loadSet);

}  // namespace Game::Story
