// Fuzzes the stream-set parse step: the input is the header image a stream
// set holds (normally the first 32 bytes of a ".g1l" file). The header
// checks and the device's container reader run over an exact-size copy;
// the file named does not exist, so a taken header ends in a failed open.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "qmgl/core/resource.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "sound/bgm/streamset_data_resource.h"
#include "sound_device_rig.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzSound& sound = fuzzsupport::TheFuzzSound();
    if (sound.device == nullptr)
        return 0;
    std::vector<uint8_t> image(data, data + size);
    const uint8_t* bytes = image.empty() ? nullptr : image.data();
    const uint64_t length = Sound::StreamsetHeaderLength(bytes, image.size());
    Check(length <= image.size());
    qmgl::CSoundStreamResource* made = nullptr;
    const Sound::StreamsetParse result = Sound::BuildStreamset(
        sound.device, bytes, image.size(), "RES:/sound/bgm/fuzz.g1l", nullptr, &made);
    Check((result == Sound::StreamsetParse::kRefused) == (length == 0));
    Check((result == Sound::StreamsetParse::kBuilt) == (made != nullptr));
    if (made != nullptr)
        qmgl::CSafeResource::Release(made);
    return 0;
}
