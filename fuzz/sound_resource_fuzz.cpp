// Fuzzes the sound resources' file readers: the first byte chooses the
// reader (wave-bank header file, wave-bank data file, a "_L1G" container
// kept whole, one kept as its header over the input's memory, or a header
// file and a data file in a row loaded into a voice pool's bank slot), the
// rest is the file.
#include <cstdint>
#include <cstdlib>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "sound_device_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzSound& sound = fuzzsupport::TheFuzzSound();
    if (sound.device == nullptr || size < 1)
        return 0;
    const uint8_t choice = data[0] % 5;
    const uint8_t* file = data + 1;
    const uint64_t fileSize = size - 1;
    qmgl::CByteArrayInputStream in;
    if (!in.Open(file, 0, fileSize))
        return 0;
    switch (choice) {
    case 0:
        if (qmgl::CWaveBankHeaderResource* r = sound.device->CreateWaveBankHeader(&in, nullptr))
            r->ReleaseReference();
        break;
    case 1:
        if (qmgl::CWaveBankDataResource* r = sound.device->CreateWaveBankData(&in, nullptr))
            r->ReleaseReference();
        break;
    case 2:
        if (qmgl::CSoundStreamResource* r =
                qmgl::CSoundStreamResource::CreateStream(sound.device, &in, nullptr))
            qmgl::CSafeResource::Release(r);
        break;
    case 3:
        if (qmgl::CSoundStreamResource* r = qmgl::CSoundStreamResource::CreateStreamFromMemory(
                sound.device, &in, file, static_cast<uint32_t>(fileSize), nullptr))
            qmgl::CSafeResource::Release(r);
        break;
    default: {
        if (sound.voices == nullptr)
            break;
        qmgl::CWaveBankHeaderResource* header = sound.device->CreateWaveBankHeader(&in, nullptr);
        qmgl::CWaveBankDataResource* bank = sound.device->CreateWaveBankData(&in, nullptr);
        if (header != nullptr && bank != nullptr) {
            sound.voices->SetBank(0, 0, header, bank);
            // Whatever the pool made of the bank, the slot is emptied again so
            // that every input starts from the same pool.
            sound.voices->UnloadBank(0, 0);
        }
        if (header != nullptr)
            header->ReleaseReference();
        if (bank != nullptr)
            bank->ReleaseReference();
        break;
    }
    }
    return 0;
}
