// Fuzzes one object entry of a cutscene event body: the whole input is the
// entry. An object timeline reads it, then steps twenty windows; whatever
// it reads must lie in the entry, and everything it made goes back to the
// allocator when it goes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_engine_allocator.h"
#include "rtm/object/rtm_object_timeline.h"

namespace {

volatile uint64_t g_objectSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    fuzzsupport::Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    // An exact-size copy, so that a read past the input shows up.
    std::vector<uint8_t> image(data, data + size);
    {
        Rtm::RtmObjectTimeline timeline(allocator);
        timeline.Setup(Rtm::RtmBlock{image.data(), image.size()}, nullptr);
        uint64_t sum = timeline.GetKey() + timeline.GetName().size() + timeline.GetModelName().size();
        float frame = -0.5f;
        for (int step = 0; step < 20; ++step) {
            sum += static_cast<uint64_t>(timeline.IsReady(frame, 1.0f));
            timeline.Update(frame, 1.0f);
            sum += timeline.HasEndedBy(frame) ? 1 : 0;
            frame += 1.0f;
        }
        for (const Rtm::RtmObjectKey& key : timeline.GetKeys())
            for (const std::string& name : key.hiddenParts)
                sum += name.size();
        g_objectSink = sum;
    }
    fuzzsupport::Check(allocator->GetAllocationCount() == before);
    return 0;
}
