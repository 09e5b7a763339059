// The cutscene data resources as the cutscene load sets make them: the
// script resource (text XML, form 1, or compiled program, form 0), the load
// list and the motion pack (its own header).
#pragma once
#include <cstdint>

#include "rtm/rtm_app_script_resource.h"
#include "rtm/rtm_motion_pack_resource.h"
#include "system/resource/pending_data_resource.h"

namespace Rtm {

class RtmEventPlayer;

// The load list's operations come with its reader: until then it has none.
class RtmLoadListResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
    int32_t GetOperateCount() const { return 0; }
    // True when operation `index` has finished for the player.
    bool ExecuteOperate(int32_t /*index*/, RtmEventPlayer* /*player*/) { return true; }
};

}  // namespace Rtm
