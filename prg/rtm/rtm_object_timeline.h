// Rtm::RtmObjectTimeline: the track of one object of a cutscene event. An
// object entry of the body is an offset table whose section 0 is the
// object header; of it the timeline reads the object name (16 bytes at 48,
// up to the first NUL) and the object id (signed 16 bits at 64), and makes
// the event object under the key 0 | 5 << 32 | id << 48. A section 0 too
// short for the id leaves the name empty and the id 0. The keys and the
// object's playback come later; until then the timeline is always ready
// and its steps only pass the time scale on.
//
// Thread rules: update thread only.
#pragma once
#include <string>

#include "rtm/rtm_object.h"
#include "rtm/rtm_timeline_base.h"

namespace Rtm {

class RtmMotionPackResource;
struct RtmBlock;

class RtmObjectTimeline final : public RtmTimelineBase {
public:
    explicit RtmObjectTimeline(qmgl::IMemoryAllocator* allocator) : RtmTimelineBase(allocator), m_object(0) {}

    void Load(const RtmBlock& block, RtmMotionPackResource* pack);
    RtmObject* GetObject() { return &m_object; }
    const std::string& GetName() const { return m_name; }
    uint64_t GetKey() const { return m_object.GetKey(); }
    void SetTimeScale(float scale) { m_object.SetTimeScale(scale); }

    void Release() override {}
    void Update(float, float) override {}
    int32_t IsReady(float, float) override { return 1; }
    void OnStart(float, float) override {}

private:
    std::string m_name;
    RtmObject m_object;
};

}  // namespace Rtm
