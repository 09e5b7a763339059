#include "rtm/rtm_app_script_timeline.h"

#include "qmgl/core/math/math_constants.h"
#include "rtm/rtm_resources.h"

namespace Rtm {

void RtmClothDummyAttachment::GetMatrix(int32_t, Math::Matrix44* out) const
{
    *out = Math::IdentityMatrix();
}

void RtmClothDummyAttachment::GetInverseMatrix(int32_t, Math::Matrix44* out) const
{
    *out = Math::IdentityMatrix();
}

void RtmClothDummyAttachment::GetTransform(int32_t, Math::Matrix44* out) const
{
    *out = Math::IdentityMatrix();
}

void RtmAppScriptTimeline::SetScript(RtmAppScriptResource* script)
{
    if (script != nullptr)
        qmgl::CSafeResource::AddRef(script);
    if (m_script != nullptr)
        qmgl::CSafeResource::Release(m_script);
    m_script = script;
}

}  // namespace Rtm
