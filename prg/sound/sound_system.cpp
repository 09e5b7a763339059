#include "sound/sound_system.h"

#include "app/singleton_ptr.h"
#include "qmgl/core/memory_allocator.h"
#include "qmsl/engine/engine.h"
#include "system/arenas.h"

namespace Sound {
namespace {

// The engine the game runs: stereo output, no submixes, no main-bus
// equalizer, limiter or meters.
constexpr uint32_t kOutputChannels = 2;
constexpr uint64_t kEngineAlignment = 64;
// The listener's spread distance: sounds nearer than this pan less.
constexpr float kListenerPanDistance = 250.0f;

}  // namespace

void SoundSystem::CreateEngine()
{
    qmgl::IMemoryAllocator* arena = System::get_sound_safe_allocator();
    if (arena == nullptr)
        return;
    qmsl::QmslEngineConfig config;
    config.channels = kOutputChannels;
    const uint32_t size = qmsl::CQmslEngine::GetRequiredSize(&config);
    void* memory = arena->AllocateAligned(size, kEngineAlignment, &qmgl::kDefaultTag);
    if (memory == nullptr)
        return;
    qmsl::CQmslEngine* engine = nullptr;
    if (qmsl::CQmslEngine::Create(&engine, &config, memory, size) != qmsl::kQmslOk) {
        arena->Free(memory);
        return;
    }
    engine->SetListenerPanDistance(kListenerPanDistance, 0.0f);
    m_engine = engine;
    m_engineMemory = memory;
}

void SoundSystem::DestroyEngine()
{
    if (m_engine == nullptr)
        return;
    qmsl::CQmslEngine::Destroy(m_engine);
    m_engine = nullptr;
    // A system outliving its arena leaves the block to the arena's release.
    if (qmgl::IMemoryAllocator* arena = System::get_sound_safe_allocator())
        arena->Free(m_engineMemory);
    m_engineMemory = nullptr;
}

SoundSystem::~SoundSystem()
{
    DestroyEngine();
}

SoundSystem* SoundSystem::GetInstance()
{
    return System::SingletonPtr<SoundSystem>::GetInstance();
}

void InitializeSoundSystem()
{
    SoundSystem* system = SoundSystem::GetInstance();
    if (system->m_engine == nullptr)
        system->CreateEngine();
    system->m_initialized = true;
}

void UpdateSoundSystem(float /*dt*/)
{
    SoundSystem* system = System::SingletonPtr<SoundSystem>::Holder().Peek();
    if (system != nullptr && system->m_initialized)
        ++system->m_updates;
}

void ShutdownSoundSystem()
{
    if (SoundSystem* system = System::SingletonPtr<SoundSystem>::Holder().Peek()) {
        system->DestroyEngine();
        system->m_initialized = false;
    }
}

}  // namespace Sound
