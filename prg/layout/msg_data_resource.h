// Message::MsgDataResource: one message file (".fmsg"); its messages are read
// by the message code that comes with the layouts.
#pragma once
#include "system/resource/pending_data_resource.h"

namespace Message {

class MsgDataResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
};

}  // namespace Message
