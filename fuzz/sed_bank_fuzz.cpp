// Fuzzes the sound-effect bank reader: the input is a ".sed" file. When the
// reader takes it and builds both parts, the pair is loaded into a voice
// pool's bank slot and unloaded again, so that the parts' bodies are read.
// A read outside the file shows up under the sanitizers.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "sound/se/se_bank_resource.h"
#include "sound_device_rig.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzSound& sound = fuzzsupport::TheFuzzSound();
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
