#include "sound/sound_managers.h"

#include <atomic>

#include "system/singleton_ptr.h"
#include "sound/game_sound_manager.h"
#include "sound/se/se_manager.h"
#include "sound/sound_layout_manager.h"
#include "sound/sound_system.h"
#include "sound/bgm/streamset_resource_manager.h"

namespace Sound {
namespace {

std::atomic<bool> g_sceneReady{false};
// The sound layouts advance by this step whatever the update step's dt.
constexpr float kSoundLayoutStep = 1.0f / 60.0f;

}  // namespace

void LinkSoundSystem(SeResourceManager* manager, SoundSystem* system)
{
    if (manager == nullptr)
        return;
    SeManager* effects = system != nullptr ? system->GetSeManager() : nullptr;
    if (effects == nullptr) {
        SeManager* old = manager->GetSeManager();
        manager->Detach();
        if (old != nullptr)
            old->SetResolver(nullptr);
    } else {
        effects->SetResolver(manager);
        manager->SetSeManager(effects);
    }
    manager->m_soundSystem = system;
}

void UpdateSeResources()
{
    if (SeResourceManager* manager = System::SingletonPtr<SeResourceManager>::Holder().Peek())
        manager->Update();
}

void ReleaseSeResources()
{
    if (SeResourceManager* manager = System::SingletonPtr<SeResourceManager>::Holder().Peek())
        LinkSoundSystem(manager, nullptr);
}

void UpdateSoundLayouts(float /*dt*/)
{
    if (SoundLayoutManager* manager = System::SingletonPtr<SoundLayoutManager>::Holder().Peek())
        manager->Update(kSoundLayoutStep);
}

void UpdateGameSound(float dt)
{
    if (GameSoundManager* manager = System::SingletonPtr<GameSoundManager>::Holder().Peek())
        manager->Update(dt);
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

void InitializeStreamsetManager(qmgl::CEngineContext* context)
{
    StreamsetResourceManager::Create(context);
}

void ReleaseStreamsetManager()
{
    StreamsetResourceManager::Destroy();
}

bool IsStreamsetManagerReady()
{
    return StreamsetResourceManager::GetInstance() != nullptr;
}

}  // namespace Sound
