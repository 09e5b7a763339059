#include "system/time_control_manager.h"

#include "singleton_ptr.h"

TimeControlManager* TimeControlManager::GetInstance()
{
    return System::SingletonPtr<TimeControlManager>::GetInstance();
}

void TimeControlManager::Reset()
{
    m_scalingEnabled = true;
    m_timeScale = 1.0f;
}
