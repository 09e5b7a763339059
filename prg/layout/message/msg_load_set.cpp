#include "layout/message/msg_load_set.h"

#include "layout/message/msg_data_resource.h"
#include "layout/message/msg_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_game_services.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"

namespace Message {

void RegisterLoadSetResources()
{
    System::LoadSetResourceKindOps ops;
    ops.create = &System::CreateLoadSetFileFromPath<MsgDataResource, false>;
    System::SetLoadSetResourceKind(System::LoadSetResourceKind::kMessageData, ops);
    System::LoadSetGameServices services = System::GetLoadSetGameServices();
    services.localizedMessageFile = &MsgManager::GetLocalizedFileIndex;
    System::SetLoadSetGameServices(services);
}

MsgDataResource* FindMessageFileInChain(const LoadSet& set, int32_t slot)
{
    switch (slot) {
    case System::kSlotFirstMessage:
    case System::kSlotSecondMessage:
    case System::kSlotThirdMessage:
    case System::kSlotFourthMessage:
        return set.FindInChain<MsgDataResource>(slot);
    default:
        return nullptr;
    }
}

}  // namespace Message
