// Other names the game's code uses for the sound services.
#pragma once
#include "sound/bgm/bgm_channel.h"
#include "sound/se/se_resource_manager.h"
#include "system/memory/arenas.h"

namespace System {

// The arena of the resident sound-effect banks.
inline qmgl::IMemoryAllocator* get_resident_se_allocator()
{
    return get_se_bank_allocator();
}

}  // namespace System

namespace Sound {

inline void LoadSystemSeBanks()
{
    SeResourceManager::GetInstance()->LoadResidentBanks();
}

inline bool AreSystemSeBanksLoaded()
{
    return SeResourceManager::GetInstance()->ResidentBanksSettled();
}

}  // namespace Sound

namespace Sound {

// The music stream players the art book drives are the BGM channels; its
// layer gains are their part volumes (BgmChannel::SetLayerGain).
using BgmStreamSlot = BgmChannel;

}  // namespace Sound
