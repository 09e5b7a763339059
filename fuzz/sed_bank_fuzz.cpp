// Fuzzes the sound-effect bank reader: the input is a ".sed" file. When the
// reader takes it and builds both parts, the pair is loaded into a voice
// pool's bank slot and unloaded again, so that the parts' bodies are read.
// A read outside the file shows up under the sanitizers.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/audio/device_system.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "sound/se_bank_resource.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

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

FuzzSound& TheSound()
{
    static FuzzSound sound;
    return sound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSound& sound = TheSound();
    if (sound.device == nullptr || sound.voices == nullptr)
        return 0;
    // An exact-size copy, so that any read past the file is caught.
    std::vector<uint8_t> file(data, data + size);
    Sound::SeBankResource bank("RES:/sound/se/fuzz.sed", nullptr);
    const bool taken = bank.ParseImage(file.empty() ? nullptr : file.data(), file.size(), sound.device);
    if (!taken)
        Check(bank.header == nullptr && bank.data == nullptr);
    if (bank.header != nullptr && bank.data != nullptr) {
        sound.voices->SetBank(0, 0, bank.header, bank.data);
        sound.voices->UnloadBank(0, 0);
    }
    return 0;
}
