// Fuzzes the animation pack reader: any image builds a pack or not, and every
// record, row, sound block and effect event it hands out lies inside the image
// or in the pack's own memory (each byte is read, so a view outside shows up
// under the sanitizers).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "character/motion/animation/animation_pack_data.h"
#include "fuzz_engine_allocator.h"

namespace {

volatile uint32_t g_animationPackSink;

uint32_t AnimationPackSum(const uint8_t* bytes, uint64_t size)
{
    uint32_t sum = 0;
    for (uint64_t i = 0; i < size; ++i)
        sum += bytes[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    fuzzsupport::Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    std::vector<uint32_t> words((size + 3) / 4);
    auto* image = reinterpret_cast<uint8_t*>(words.data());
    for (size_t i = 0; i < size; ++i)
        image[i] = data[i];
    {
        Animation::AnimationPackData pack;
        pack.Build(size > 0 ? image : nullptr, size, allocator);
        uint32_t sum = 0;
        for (int32_t i = 0; i < pack.GetMotionCount(); ++i) {
            const Animation::MotionRecord& record = pack.GetRecord(i);
            if (record.clip != nullptr)
                sum += AnimationPackSum(record.clip->bytes, Animation::ClipDescriptor::kSize);
            if (record.row != nullptr)
                sum += AnimationPackSum(record.row->bytes, Animation::MotionParam::kSize);
            for (size_t j = 0; j < record.GetSoundEventCount(); ++j) {
                const Animation::SoundParams params = Animation::SoundEventBlock::GetSoundParams(&record.soundBegin[j]);
                sum += static_cast<uint32_t>(params.group);
                float first = 0.0f;
                if (Animation::SoundEventBlock::GetTriggerTime(record.soundBegin[j], 0, &first, nullptr))
                    sum += static_cast<uint32_t>(first);
            }
            for (size_t j = 0; j < record.GetEffectEventCount(); ++j) {
                size_t length = 0;
                const char* name = record.effectBegin[j].GetName(&length);
                sum += AnimationPackSum(reinterpret_cast<const uint8_t*>(name), length);
            }
            const char key[] = "Run";
            sum += static_cast<uint32_t>(pack.FindByKey(key, 3));
        }
        g_animationPackSink = sum;
    }
    fuzzsupport::Check(allocator->GetAllocationCount() == before);
    return 0;
}
