#include "qmgl/sound/sound_scene_library_output.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/stream/stream_player.h"
#include "qmsl/voicepool/voice_pool.h"

namespace qmgl {

namespace {

// Allocation category of the scene's library objects.
constexpr S_ALLOCATION_TAG kScenePlayerTag{15, 0};
// Result of a call that found no library object to act on.
constexpr int32_t kNoLibraryObject = -1;

}  // namespace

uint32_t CSoundSceneLibraryStreamPlayer::GetState()
{
    return m_holder->Player() != nullptr ? m_holder->Player()->GetState() : 0;
}

int32_t CSoundSceneLibraryStreamPlayer::Play(CSoundStreamResource* set, uint32_t offset,
                                             const qmsl::StreamPlayParams& params)
{
    if (m_holder->Player() == nullptr || set == nullptr)
        return kNoLibraryObject;
    return m_holder->Player()->Play(set->File(), offset, params);
}

int32_t CSoundSceneLibraryStreamPlayer::SetLoop(bool loop)
{
    return m_holder->Player() != nullptr ? m_holder->Player()->SetLoop(loop) : kNoLibraryObject;
}

int32_t CSoundSceneLibraryStreamPlayer::SetVolume(float level, uint32_t fadeMs)
{
    return m_holder->Player() != nullptr ? m_holder->Player()->SetVolume(level, fadeMs) : kNoLibraryObject;
}

int32_t CSoundSceneLibraryStreamPlayer::Stop(const qmsl::StreamStopParams& params)
{
    return m_holder->Player() != nullptr ? m_holder->Player()->Stop(params) : kNoLibraryObject;
}

int32_t CSoundSceneLibraryStreamPlayer::SetPartVolumes(uint32_t count, const qmsl::StreamPartVolume* pairs,
                                                       uint32_t fadeMs)
{
    return m_holder->Player() != nullptr ? m_holder->Player()->SetPartVolumes(count, pairs, fadeMs)
                                         : kNoLibraryObject;
}

void CSoundSceneLibraryStreamPlayer::Release()
{
    m_holder->ReleaseReference();
    IMemoryAllocator* allocator = m_allocator;
    this->~CSoundSceneLibraryStreamPlayer();
    allocator->Free(this);
}

bool CSoundSceneLibraryOutput::GetListener(qmsl::QmslListener* out)
{
    qmsl::CQmslEngine* engine = m_device != nullptr ? m_device->Engine() : nullptr;
    return engine != nullptr && engine->GetListener(out) == 0;
}

void CSoundSceneLibraryOutput::SetReverb(const qmsl::QmslReverbSettings& settings, float level)
{
    if (qmsl::CQmslEngine* engine = m_device != nullptr ? m_device->Engine() : nullptr)
        engine->SetReverb(&settings, level);
}

bool CSoundSceneLibraryOutput::GetReverb(qmsl::QmslReverbSettings* settings, float* level)
{
    qmsl::CQmslEngine* engine = m_device != nullptr ? m_device->Engine() : nullptr;
    return engine != nullptr && engine->GetReverb(settings, level) == 0;
}

int32_t CSoundSceneLibraryOutput::Play(uint32_t flags, const qmsl::QmslVoicePlayParams& params, uint32_t* handle)
{
    qmsl::CQmslVoicePool* pool = m_pool != nullptr ? m_pool->Pool() : nullptr;
    return pool != nullptr ? pool->Play(flags, params, handle) : kNoLibraryObject;
}

int32_t CSoundSceneLibraryOutput::Play3D(uint32_t flags, const qmsl::QmslVoicePlayParams3D& params,
                                         uint32_t* handle)
{
    qmsl::CQmslVoicePool* pool = m_pool != nullptr ? m_pool->Pool() : nullptr;
    return pool != nullptr ? pool->Play3D(flags, params, handle) : kNoLibraryObject;
}

int32_t CSoundSceneLibraryOutput::GetVoiceState(uint32_t handle, uint32_t* state)
{
    qmsl::CQmslVoicePool* pool = m_pool != nullptr ? m_pool->Pool() : nullptr;
    return pool != nullptr ? pool->GetState(handle, state) : kNoLibraryObject;
}

int32_t CSoundSceneLibraryOutput::SetVoiceVolume(uint32_t handle, float volume)
{
    qmsl::CQmslVoicePool* pool = m_pool != nullptr ? m_pool->Pool() : nullptr;
    return pool != nullptr ? pool->SetVolume(handle, volume) : kNoLibraryObject;
}

int32_t CSoundSceneLibraryOutput::SetVoicePitch(uint32_t handle, float octaves)
{
    qmsl::CQmslVoicePool* pool = m_pool != nullptr ? m_pool->Pool() : nullptr;
    return pool != nullptr ? pool->SetPitch(handle, octaves) : kNoLibraryObject;
}

int32_t CSoundSceneLibraryOutput::SetVoicePosition(uint32_t handle, const float position[4])
{
    qmsl::CQmslVoicePool* pool = m_pool != nullptr ? m_pool->Pool() : nullptr;
    if (pool == nullptr)
        return kNoLibraryObject;
    qmsl::QmslVoice3DParams params;
    for (int k = 0; k < 4; ++k)
        params.position[k] = position[k];
    return pool->Update3D(handle, params, qmsl::k3DPosition);
}

void CSoundSceneLibraryOutput::StopVoice(uint32_t handle, uint32_t mode)
{
    if (qmsl::CQmslVoicePool* pool = m_pool != nullptr ? m_pool->Pool() : nullptr)
        pool->Stop(handle, mode, 0);
}

void CSoundSceneLibraryOutput::ReleaseVoice(uint32_t handle)
{
    if (qmsl::CQmslVoicePool* pool = m_pool != nullptr ? m_pool->Pool() : nullptr)
        pool->Release(handle);
}

ISoundSceneStreamPlayer* CSoundSceneLibraryOutput::CreateStreamPlayer(IMemoryAllocator* allocator)
{
    if (m_device == nullptr || allocator == nullptr)
        return nullptr;
    CSoundStreamPlayerResource* holder = m_device->CreateStreamPlayer(allocator);
    if (holder == nullptr)
        return nullptr;
    void* block = allocator->Allocate(sizeof(CSoundSceneLibraryStreamPlayer), &kScenePlayerTag);
    if (block == nullptr) {
        holder->ReleaseReference();
        return nullptr;
    }
    return ::new (block) CSoundSceneLibraryStreamPlayer(holder, allocator);
}

}  // namespace qmgl
