#include "sound/sound_system.h"

#include <cmath>
#include <new>

#include "system/singleton_ptr.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "qmsl/engine/engine.h"
#include "sound/se/se_manager.h"
#include "sound/sound_players.h"
#include "system/memory/arenas.h"

namespace Sound {
namespace {

// Every block of the sound system is 64-byte aligned and tagged as sound.
constexpr uint64_t kSoundAlignment = 64;
constexpr qmgl::S_ALLOCATION_TAG kSystemBlockTag{48, 0};
constexpr uint64_t kReservedBlockA = 0x100000;
constexpr uint64_t kReservedBlockB = 5033163;
constexpr uint32_t kOutputChannels = 2;
// Stored gains reach new players without a fade.
constexpr uint32_t kStoredGainFadeMs = 0;
// Channels of the stream voice pool of the voices.
constexpr uint32_t kVoiceStreamChannels = 3;
// The listener's spread distance: sounds nearer than this pan less.
constexpr float kListenerPanDistance = 250.0f;
// Listener defaults: distances in centimetres, rolloff 1, Doppler 9.5.
constexpr float kDistanceScale = 0.01f;
constexpr float kDefaultFactor1 = 1.0f;
constexpr float kDefaultFactor2 = 9.5f;

void* AllocateBlock(qmgl::IMemoryAllocator* allocator, uint64_t size)
{
    return allocator != nullptr ? allocator->AllocateAligned(size, kSoundAlignment, &kSystemBlockTag)
                                : nullptr;
}

void FreeBlock(void** block, qmgl::IMemoryAllocator** allocator)
{
    if (*block != nullptr && *allocator != nullptr)
        (*allocator)->Free(*block);
    *block = nullptr;
    *allocator = nullptr;
}

template <class T>
T* NewPlayer(qmgl::IMemoryAllocator* allocator)
{
    void* memory = AllocateBlock(allocator, sizeof(T));
    return memory != nullptr ? ::new (memory) T() : nullptr;
}

template <class T>
void DeletePlayer(T** player, qmgl::IMemoryAllocator* allocator)
{
    if (*player == nullptr)
        return;
    (*player)->~T();
    if (allocator != nullptr)
        allocator->Free(*player);
    *player = nullptr;
}

qmsl::QmslListener DefaultListener()
{
    qmsl::QmslListener listener;
    listener.position = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    listener.front = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    listener.top = Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    listener.distanceScale = kDistanceScale;
    listener.factor1 = kDefaultFactor1;
    listener.factor2 = kDefaultFactor2;
    return listener;
}

}  // namespace

SoundSystem::SoundSystem() : m_allocator(System::get_sound_safe_allocator())
{
}

SoundSystem::~SoundSystem()
{
    Shutdown();
    ReleaseAll();
}

SoundSystem* SoundSystem::GetInstance()
{
    return System::SingletonPtr<SoundSystem>::GetInstance();
}

void SoundSystem::SetStreamMasterGain(float gain, uint32_t fadeMs)
{
    m_streamMasterGain = gain;
    if (m_bgm != nullptr)
        m_bgm->SetBgmVolume(gain, fadeMs);
}

void SoundSystem::SetSeMasterGain(float gain, uint32_t fadeMs)
{
    m_seMasterGain = gain;
    if (m_se != nullptr)
        m_se->SetPoolGain(gain, fadeMs);
}

// Voices take a new volume at once; there is no fade to pass on.
void SoundSystem::SetVoiceMasterGain(float gain, uint32_t /*fadeMs*/)
{
    m_voiceMasterGain = gain;
    if (m_voice != nullptr)
        m_voice->SetVolume(gain);
}

qmsl::CQmslEngine* SoundSystem::GetEngine() const
{
    return m_device != nullptr ? m_device->Engine() : nullptr;
}

void SoundSystem::Initialize()
{
    if (m_device != nullptr)
        return;
    // The arena may have come up after construction (tests, relaunch).
    if (m_allocator == nullptr)
        m_allocator = System::get_sound_safe_allocator();
    FreeBlock(&m_blockA, &m_blockAAllocator);
    if ((m_blockA = AllocateBlock(m_allocator, kReservedBlockA)) != nullptr)
        m_blockAAllocator = m_allocator;
    FreeBlock(&m_blockB, &m_blockBAllocator);
    if ((m_blockB = AllocateBlock(m_allocator, kReservedBlockB)) != nullptr)
        m_blockBAllocator = m_allocator;

    qmgl::QmslSoundDeviceDesc desc;
    desc.channels = kOutputChannels;
    m_device = m_allocator != nullptr
                   ? qmgl::CSoundDeviceResource::CreateSoundDevice(0, desc, m_allocator)
                   : nullptr;
    // No output device: everything below needs the engine, so the game runs
    // silent and no engine call is ever made on a missing device.
    if (m_device == nullptr) {
        FreeBlock(&m_blockB, &m_blockBAllocator);
        FreeBlock(&m_blockA, &m_blockAAllocator);
        return;
    }
    qmsl::CQmslEngine* engine = m_device->Engine();
    m_listener = DefaultListener();
    engine->SetListener(&m_listener, kListenerStartMask);
    // With no submixes and no level detector both answer "not there".
    qmsl::QmslSubmixRecord limiter;
    const float limiterValues[6] = {0.6666667f, -24.0f, 0.1f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
        limiter.values[i] = limiterValues[i];
    engine->SetSubmixLimiter(0, &limiter);
    qmsl::QmslLevelDetectorSettings detector;
    detector.threshold = -12.0f;
    detector.hold = 0.1f;
    engine->SetLevelDetector(&detector);
    engine->SetListenerPanDistance(kListenerPanDistance, 0.0f);

    if (m_streamPool != nullptr)
        m_streamPool->ReleaseReference();
    m_streamPool = m_device->CreateStreamVoicePool(kVoiceStreamChannels, m_allocator);

    DeletePlayer(&m_bgm, m_allocator);
    m_bgm = NewPlayer<BgmStreamControl>(m_allocator);
    DeletePlayer(&m_se, m_allocator);
    m_se = NewPlayer<SeManager>(m_allocator);
    DeletePlayer(&m_voice, m_allocator);
    m_voice = NewPlayer<VoiceSystem>(m_allocator);
    if (m_bgm != nullptr)
        m_bgm->Initialize(m_device);
    if (m_se != nullptr)
        m_se->Init(m_device);
    if (m_voice != nullptr)
        m_voice->Initialize(m_device, m_streamPool);
    // Gains set while there were no players reach the new ones at once.
    SetStreamMasterGain(m_streamMasterGain, kStoredGainFadeMs);
    SetSeMasterGain(m_seMasterGain, kStoredGainFadeMs);
    SetVoiceMasterGain(m_voiceMasterGain, kStoredGainFadeMs);
}

void SoundSystem::Update(float dt)
{
    if (m_device == nullptr)
        return;
    ++m_updates;
    if (m_bgm != nullptr)
        m_bgm->Update(dt);
    if (m_se != nullptr)
        m_se->Update(dt);
    if (m_voice != nullptr)
        m_voice->Update(dt);
}

void SoundSystem::Shutdown()
{
    if (m_device == nullptr)
        return;
    if (m_voice != nullptr)
        m_voice->Shutdown();
    if (m_se != nullptr)
        m_se->Shutdown();
    if (m_bgm != nullptr)
        m_bgm->Shutdown();
    ReleaseAll();
}

void SoundSystem::ReleaseStreamSet()
{
    if (m_voice != nullptr)
        m_voice->ReleasePackIndexes();
}

void SoundSystem::ReleaseAll()
{
    DeletePlayer(&m_se, m_allocator);
    DeletePlayer(&m_voice, m_allocator);
    DeletePlayer(&m_bgm, m_allocator);
    if (m_streamPool != nullptr)
        m_streamPool->ReleaseReference();
    m_streamPool = nullptr;
    if (m_device != nullptr)
        qmgl::CSafeResource::Release(m_device);
    m_device = nullptr;
    FreeBlock(&m_blockB, &m_blockBAllocator);
    FreeBlock(&m_blockA, &m_blockAAllocator);
}

void SoundSystem::SendListener(uint32_t mask)
{
    if (qmsl::CQmslEngine* engine = GetEngine())
        engine->SetListener(&m_listener, mask);
}

void SoundSystem::SetListener(const Math::Vector4* position, const Math::Vector4* front,
                              const Math::Vector4* top, const Math::Vector4* velocity)
{
    uint32_t mask = 0;
    if (position != nullptr)
        m_listener.position = *position, mask |= qmsl::kListenerPosition;
    if (front != nullptr)
        m_listener.front = *front, mask |= qmsl::kListenerFront;
    if (top != nullptr)
        m_listener.top = *top, mask |= qmsl::kListenerTop;
    if (velocity != nullptr)
        m_listener.velocity = *velocity, mask |= qmsl::kListenerVelocity;
    SendListener(mask);
}

void SoundSystem::SetListenerDistanceScale(float value)
{
    m_listener.distanceScale = value;
    SendListener(qmsl::kListenerDistanceScale);
}

void SoundSystem::SetListenerFactor1(float value)
{
    m_listener.factor1 = value;
    SendListener(qmsl::kListenerFactor1);
}

void SoundSystem::SetListenerFactor2(float value)
{
    m_listener.factor2 = value;
    SendListener(qmsl::kListenerFactor2);
}

bool SoundSystem::TestListenerDepth(const Math::Vector4& point) const
{
    Math::Matrix44 frame;
    Math::Vector4 x;
    Math::Vector3NormalizeSafe(&x, Math::Vector3Cross(m_listener.front, m_listener.top));
    x.w = 0.0f;
    const Math::Vector4 back{-m_listener.front.x, -m_listener.front.y, -m_listener.front.z,
                             -m_listener.front.w};
    const float length = std::sqrt(back.x * back.x + back.y * back.y + back.z * back.z +
                                   back.w * back.w);
    Math::Vector4 z = back;
    if (length > 0.0f)
        z = Math::Vector4{back.x / length, back.y / length, back.z / length, back.w / length};
    Math::Vector4 y = Math::Vector3Cross(z, x);
    y.w = 0.0f;
    frame.r[0] = x;
    frame.r[1] = y;
    frame.r[2] = Math::Vector4{z.x, z.y, z.z, 0.0f};
    frame.r[3] = Math::Vector4{m_listener.position.x, m_listener.position.y, m_listener.position.z,
                               1.0f};
    const Math::Matrix44 inverse = Math::MatrixInverse(nullptr, frame);
    const Math::Vector4 local = Math::Vector4Transform(
        Math::Vector4{point.x, point.y, point.z, 1.0f}, inverse);
    return local.z < kListenerDepthLimit;
}

void InitializeSoundSystem()
{
    SoundSystem::GetInstance()->Initialize();
}

void UpdateSoundSystem(float dt)
{
    if (SoundSystem* system = System::SingletonPtr<SoundSystem>::Holder().Peek())
        system->Update(dt);
}

void ShutdownSoundSystem()
{
    if (SoundSystem* system = System::SingletonPtr<SoundSystem>::Holder().Peek())
        system->Shutdown();
}

}  // namespace Sound
