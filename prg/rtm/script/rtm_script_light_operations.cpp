#include "rtm/script/rtm_script_operate_groups.h"

namespace Rtm {

bool CreateRtmScriptLightOperate(int32_t, const qmx::xml::CElement*, qmgl::CByteArrayInputStream*, RtmScriptOperateBase**)
{
    return false;
}

}  // namespace Rtm
