#include "rtm/script/rtm_script_lookup.h"

#include "rtm/object/rtm_character_work.h"
#include "rtm/object/rtm_object.h"
#include "rtm/rtm_event_player.h"

namespace Rtm {

RtmCharacterWork* FindCurrentRtmCharacter(const char* name, RtmObject** object)
{
    RtmObject* found = FindCurrentEventObjectByName(name);
    if (object != nullptr)
        *object = found;
    return found != nullptr ? found->GetWorkAs<RtmCharacterWork>(kRtmCharacterWorkKind) : nullptr;
}

RtmObject* FindModelledRtmObject(RtmEventPlayer* player, const char* name)
{
    RtmObject* object = player != nullptr ? player->FindObjectByName(name) : nullptr;
    return object != nullptr && object->HasModel() ? object : nullptr;
}

}  // namespace Rtm
