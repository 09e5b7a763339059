// The cutscene data resources as the cutscene load sets make them: the
// script resource (text XML, form 1, or compiled program, form 0), the load
// list and the motion pack (its own header). The script and load-list
// readers come with the script timelines: until then they load, set up and
// let the images go.
#pragma once
#include <cstdint>

#include "rtm/rtm_motion_pack_resource.h"
#include "system/resource/pending_data_resource.h"

namespace Rtm {

// Forms of a script resource.
constexpr int32_t kRtmScriptCompiled = 0;
constexpr int32_t kRtmScriptText = 1;

class RtmAppScriptResource final : public System::PendingDataResource {
public:
    // Form 1 reads the image as zero-terminated text.
    RtmAppScriptResource(const char* path, qmgl::IMemoryAllocator* allocator, int32_t form)
        : PendingDataResource(path, allocator), m_form(form)
    {
        nulTerminate = form == kRtmScriptText;
    }
    int32_t GetForm() const { return m_form; }

private:
    int32_t m_form;
};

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
