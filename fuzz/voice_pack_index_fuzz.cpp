// Fuzzes the voice-pack index readers: the input is the first bytes of a
// pack file, read first as the 4-byte count and then as the full index, as
// the voice system does; every entry the count allows is looked up, and
// each line's range is checked against the input as a line read would be.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/voice/voice_pack.h"

namespace {

// Entries looked up per run, to keep each run short.
constexpr uint32_t kVoicePackIndexMaximumEntries = 4096;

volatile uint64_t g_voicePackIndexSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the end shows up.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* image = bytes.empty() ? nullptr : bytes.data();

    const uint32_t count = Sound::VoicePackReadCount(image, size < 4 ? size : 4);
    const uint64_t wanted = Sound::VoicePackIndexBytes(count);
    // The full read holds what the file has of the index.
    const uint64_t held = wanted < size ? wanted : size;
    const uint32_t usable = Sound::VoicePackUsableCount(image, held);
    g_voicePackIndexSink = usable;
    const uint32_t probe = usable + 2;
    for (uint32_t entry = 0; entry < probe && entry < kVoicePackIndexMaximumEntries; ++entry) {
        uint32_t offset = 0;
        uint32_t length = 0;
        if (!Sound::VoicePackReadEntry(image, held, usable, entry, &offset, &length))
            continue;
        if (offset == 0 || length == 0)
            continue;
        // The line's range in 64 bits: touch it only where the file holds it.
        const uint64_t end = uint64_t{offset} + length;
        if (end <= size) {
            uint64_t sum = 0;
            for (uint64_t i = offset; i < end && i < offset + 64u; ++i)
                sum += bytes[i];
            g_voicePackIndexSink = sum;
        }
    }
    return 0;
}
