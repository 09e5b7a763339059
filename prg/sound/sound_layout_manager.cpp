#include "sound/sound_layout_manager.h"

#include "app/singleton_ptr.h"

namespace Sound {

SoundLayoutManager* SoundLayoutManager::GetInstance()
{
    return System::SingletonPtr<SoundLayoutManager>::GetInstance();
}

void SoundLayoutManager::SetStageSwitch(bool on)
{
    m_stageSwitch = on;
    ++m_stageSwitchCalls;
}

}  // namespace Sound
