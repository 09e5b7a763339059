#include "rtm/rtm_object_timeline.h"

#include <cstring>

#include "rtm/rtm_event_body.h"

namespace Rtm {

namespace {

// Where section 0 keeps the object name and id.
constexpr uint64_t kObjectNameOffset = 48;
constexpr uint64_t kObjectNameBytes = 16;
constexpr uint64_t kObjectIdOffset = 64;

}  // namespace

void RtmObjectTimeline::Load(const RtmBlock& block, RtmMotionPackResource* /*pack*/)
{
    m_name.clear();
    int16_t id = 0;
    RtmTable sections;
    if (sections.Open(block) && sections.Count() > 0) {
        const RtmBlock header = sections.Entry(0);
        if (header.size >= kObjectIdOffset + sizeof id) {
            const char* name = reinterpret_cast<const char*>(header.data + kObjectNameOffset);
            m_name.assign(name, strnlen(name, kObjectNameBytes));
            std::memcpy(&id, header.data + kObjectIdOffset, sizeof id);
        }
    }
    m_object.SetKey(MakeRtmObjectKey(0, id));
}

}  // namespace Rtm
