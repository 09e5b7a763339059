#include "sound/sound_managers.h"

#include <atomic>

#include "app/singleton_ptr.h"

namespace Sound {
namespace {

std::atomic<bool> g_sceneReady{false};
std::atomic<bool> g_streamsetReady{false};

}  // namespace

void LinkSoundSystem(SeResourceManager* manager, SoundSystem* system)
{
    if (manager != nullptr)
        manager->m_soundSystem = system;
}

void UpdateSeResources()
{
}

void ReleaseSeResources()
{
    if (SeResourceManager* manager = System::SingletonPtr<SeResourceManager>::Holder().Peek())
        LinkSoundSystem(manager, nullptr);
}

void UpdateSoundLayouts(float /*dt*/)
{
}

void UpdateGameSound(float /*dt*/)
{
}

void InitializeSoundScene()
{
    g_sceneReady.store(true, std::memory_order_release);
}

void ReleaseSoundScene()
{
    g_sceneReady.store(false, std::memory_order_release);
}

bool IsSoundSceneReady()
{
    return g_sceneReady.load(std::memory_order_acquire);
}

void InitializeStreamsetManager(qmgl::CEngineContext* /*context*/)
{
    g_streamsetReady.store(true, std::memory_order_release);
}

void ReleaseStreamsetManager()
{
    g_streamsetReady.store(false, std::memory_order_release);
}

bool IsStreamsetManagerReady()
{
    return g_streamsetReady.load(std::memory_order_acquire);
}

}  // namespace Sound
