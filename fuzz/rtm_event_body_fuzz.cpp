// Fuzzes the cutscene event body: the whole input is the body. It is
// opened, its tracks and curves are read, and the origin is stepped over
// ten windows, and the object headers are read; every record read must lie
// in the image, and the curve set must give back every block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_engine_allocator.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_event_clock.h"
#include "rtm/rtm_event_origin.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm/rtm_value_curve_set.h"

namespace {

volatile float g_rtmEventBodySink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    fuzzsupport::Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    // An exact-size copy, so that a read past the input shows up.
    std::vector<uint8_t> image(data, data + size);
    {
        Rtm::RtmEventBody body;
        if (body.Open(image.data(), image.size())) {
            float sum0 = 0.0f;
            std::vector<Rtm::RtmOriginTrack> tracks;
            body.ReadOriginTracks(&tracks);
            std::vector<Rtm::RtmStageKey> stages;
            body.ReadStageKeys(&stages);
            Rtm::RtmStageMotionTrack motion;
            for (uint32_t i = 0; i < body.StageMotions().Count() && i < 64; ++i)
                body.ReadStageMotionTrack(i, &motion);
            // The object headers: name and id must come from inside the entry.
            for (uint32_t i = 0; i < body.Objects().Count() && i < 64; ++i) {
                Rtm::RtmObjectTimeline object(allocator);
                object.Setup(body.Objects().Entry(i), nullptr);
                sum0 += static_cast<float>(object.GetName().size() + (object.GetKey() >> 48));
            }
            Rtm::RtmCurveTable curves(allocator);
            const Rtm::RtmBlock block = body.Entry(Rtm::RtmBodyEntry::kCurves);
            curves.Load(block.data, block.size);
            const Math::Matrix44 base = Rtm::BuildEventBaseOrigin(body.Header());
            float frame = -0.5f;
            float sum = sum0;
            for (int step = 0; step < 10; ++step) {
                const float advance = Rtm::RtmEventStep(1.0f / 60.0f, 1.0f);
                const Math::Matrix44 origin = Rtm::EvaluateEventOrigin(base, tracks, &curves, frame, advance);
                sum += origin.r[3].x + static_cast<float>(Rtm::SelectRtmStageKey(stages, frame, advance));
                frame += advance;
            }
            g_rtmEventBodySink = sum;
        }
    }
    fuzzsupport::Check(allocator->GetAllocationCount() == before);
    return 0;
}
