#include "rtm/object/rtm_object_work.h"

#include "rtm/object/rtm_object.h"

namespace Rtm {

const RtmWorkKind kRtmNoWorkKind{"none"};
const RtmWorkKind kRtmCharacterWorkKind{"character"};
const RtmWorkKind kRtmFlashLightWorkKind{"flashlight"};
const RtmWorkKind kRtmItemWorkKind{"item"};

void RtmObjectWork::QueueDraw(void* frameRecord, RtmObject* object)
{
    object->QueueDefaultDraw(frameRecord);
}

void RtmObjectWork::Update(float dt, RtmObject* object)
{
    object->DefaultUpdate(dt);
}

}  // namespace Rtm
