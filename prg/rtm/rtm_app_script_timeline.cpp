#include "rtm/rtm_app_script_timeline.h"

#include "rtm/rtm_resources.h"

namespace Rtm {

void RtmAppScriptTimeline::SetScript(RtmAppScriptResource* script)
{
    if (script != nullptr)
        qmgl::CSafeResource::AddRef(script);
    if (m_script != nullptr)
        qmgl::CSafeResource::Release(m_script);
    m_script = script;
}

}  // namespace Rtm
