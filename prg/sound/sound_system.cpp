#include "sound/sound_system.h"

#include "app/singleton_ptr.h"

namespace Sound {

SoundSystem* SoundSystem::GetInstance()
{
    return System::SingletonPtr<SoundSystem>::GetInstance();
}

void InitializeSoundSystem()
{
    SoundSystem::GetInstance()->m_initialized = true;
}

void UpdateSoundSystem(float /*dt*/)
{
    SoundSystem* system = System::SingletonPtr<SoundSystem>::Holder().Peek();
    if (system != nullptr && system->m_initialized)
        ++system->m_updates;
}

void ShutdownSoundSystem()
{
    if (SoundSystem* system = System::SingletonPtr<SoundSystem>::Holder().Peek())
        system->m_initialized = false;
}

}  // namespace Sound
