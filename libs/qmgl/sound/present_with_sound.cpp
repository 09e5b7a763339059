// The render thread's present: the sound library's engine commits what the
// frame requested, then the frame is presented.
#include "qmgl/device/graphics_device.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/engine/engine.h"

namespace qmgl {

uint64_t CGraphicsDevice::PresentWithSound(CSoundDeviceResource* sound,
                                           const S_PRESENT_PARAM* param)
{
    if (sound != nullptr && sound->Engine() != nullptr)
        sound->Engine()->Update(0);
    return Present(param);
}

}  // namespace qmgl
