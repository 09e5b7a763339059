#include "system/pause_manager.h"

#include "system/input/vibrate_manager.h"

namespace Game {
namespace {

constexpr int32_t kPauseInputMode = 2;

bool IsKind(int32_t kind)
{
    return kind >= 0 && kind < PauseManager::kKindCount;
}

// Kinds whose pause also holds the pad's vibration.
bool PausesVibration(int32_t kind)
{
    return kind == 0 || kind == 2;
}

}  // namespace

PauseManager* PauseManager::GetInstance()
{
    return System::SingletonPtr<PauseManager>::GetInstance();
}

uint32_t PauseManager::ChangePauseCount(int32_t kind, bool raise)
{
    if (!IsKind(kind))
        return 0;
    if (raise)
        ++m_counters[kind];
    else if (m_counters[kind] > 0)
        --m_counters[kind];
    return m_counters[kind];
}

void PauseManager::Update()
{
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
        const uint32_t previous = m_previousCounters[kind];
        const uint32_t current = m_counters[kind];
        if (previous != 0 && current == 0) {
            m_flags[kind] = 0;
            if (m_flags[0] == 0 && m_flags[2] == 0)
                System::Vibrate::VibrateManager::GetInstance()->Resume();
        } else if (previous == 0 && current != 0) {
            m_flags[kind] = 1;
            if (PausesVibration(kind))
                System::Vibrate::VibrateManager::GetInstance()->Pause();
        }
        m_previousCounters[kind] = current;
    }
}

int32_t PauseManager::GetPauseLevel() const
{
    if (m_flags[2] != 0 || m_flags[3] != 0)
        return 3;
    if (m_flags[0] != 0)
        return 2;
    if (m_flags[1] != 0)
        return 1;
    return 0;
}

uint8_t PauseManager::IsPaused(int32_t kind) const
{
    return IsKind(kind) ? m_flags[kind] : 0;
}

int32_t GetPauseInputMode()
{
    return kPauseInputMode;
}

}  // namespace Game
