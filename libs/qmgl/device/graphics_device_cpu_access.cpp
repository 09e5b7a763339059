#include "qmgl/core/thread_object.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

void CGraphicsDevice::EnterCpuAccess()
{
    if (m_displaySettings.lockForCpuAccess && m_lock != nullptr)
        m_lock->Enter();
}

void CGraphicsDevice::LeaveCpuAccess()
{
    if (m_displaySettings.lockForCpuAccess && m_lock != nullptr)
        m_lock->Leave();
}

}  // namespace qmgl
