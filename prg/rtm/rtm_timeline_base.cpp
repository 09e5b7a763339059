#include "rtm/rtm_timeline_base.h"

namespace Rtm {

bool RtmTimelineBase::Prepare(float frame, float step)
{
    if (IsReady(frame, step) != 0) {
        m_preparing = 0;
        return true;
    }
    if (m_preparing == 0) {
        OnStart(frame, step);
        m_preparing = 1;
    }
    return false;
}

}  // namespace Rtm
