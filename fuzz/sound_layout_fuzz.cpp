// Fuzzes the sound layout loader: the input is read as a whole "_OLS" file.
// An accepted layout has every record, channel entry and key map read
// through the accessors, so that a pointer past the block shows; the leak
// checker sees a block that a refusal left behind.
#include <cstdint>

#include "fuzz_exact_heap_allocator.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_layout_data.h"

namespace {

// The loader allocates the size the header declares before it reads; a
// declared size far past the input is refused by the short read anyway, so
// the fuzzer does not spend its memory limit on it.
constexpr uint64_t kDeclaredSlack = 1 << 16;

uint32_t SoundLayoutSum(const void* p, uint32_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i)
        sum += b[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 12) {
        const uint32_t declared = uint32_t{data[8]} | (uint32_t{data[9]} << 8) |
                                  (uint32_t{data[10]} << 16) | (uint32_t{data[11]} << 24);
        if (declared > size + kDeclaredSlack)
            return 0;
    }
    fuzzsupport::ExactHeapAllocator allocator;
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CSoundLayoutData* layout = qmgl::CSoundLayoutData::Load(&stream, &allocator);
    if (layout != nullptr) {
        volatile uint32_t sink = 0;
        for (int32_t i = 0; i < layout->GetReverbPresetCount(); ++i)
            sink = sink + SoundLayoutSum(layout->GetReverbPreset(i), 48);
        for (int32_t i = 0; i < layout->GetAmbientDefaultCount(); ++i)
            sink = sink + SoundLayoutSum(layout->GetAmbientDefault(i), 8);
        for (int32_t i = 0; i < layout->GetSourceCount(); ++i)
            sink = sink + SoundLayoutSum(layout->GetSource(i), 48);
        for (int32_t i = 0; i < layout->GetZoneCount(); ++i)
            sink = sink + SoundLayoutSum(layout->GetZone(i), 48);
        for (int32_t i = 0; i < layout->GetAreaCount(); ++i) {
            const qmgl::S_SOUND_AREA_RECORD* area = layout->GetArea(i);
            for (int32_t e = 0; e < area->channelCount; ++e)
                sink = sink + SoundLayoutSum(qmgl::CSoundLayoutData::GetChannelEntry(area, e), 16);
        }
        if (const auto* config = layout->GetStreamConfig())
            for (int32_t c = 0; c < config->channelCount; ++c)
                sink = sink + SoundLayoutSum(layout->GetStreamChannelDefault(c), 16);
        if (const auto* options = layout->GetListenerOptions())
            sink = sink + SoundLayoutSum(options, sizeof(*options));
        // Each index on its own: their sum can leave a signed word.
        sink = sink + uint32_t(layout->FindSource(0)) + uint32_t(layout->FindZone(0)) +
               uint32_t(layout->FindArea(0));
        layout->ReleaseReference();
    }
    return 0;
}
