// What the sound fuzz targets share: the audio stand-in in manual mode, an
// engine context in a heap block, a sound device and a small voice pool,
// made once for the whole run.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "host/audio/device_system.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_pool_resources.h"

namespace fuzzsupport {

struct FuzzSound {
    static constexpr uint64_t kBlock = 32u << 20;
    void* block = nullptr;
    qmgl::CEngineContext* context = nullptr;
    qmgl::CSoundDeviceResource* device = nullptr;
    qmgl::CSoundVoicePoolResource* voices = nullptr;

    FuzzSound()
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        block = std::malloc(kBlock);
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        context = qmgl::CEngineContext::Create(block, kBlock, &params);
        device = qmgl::CSoundDeviceResource::CreateSoundDevice(0, qmgl::QmslSoundDeviceDesc{}, nullptr);
        if (device != nullptr) {
            qmsl::QmslVoicePoolConfig config;
            config.instances = 4;
            config.slots2D = 4;
            voices = device->CreateVoicePool(config, nullptr);
        }
    }
};

inline FuzzSound& TheFuzzSound()
{
    static FuzzSound sound;
    return sound;
}

}  // namespace fuzzsupport
