#include "game/finder/target_set.h"

namespace Game::Battle {
namespace {

constexpr int32_t kLockablePartCount = 32;

}  // namespace

void TargetSet::Setup(int32_t row)
{
    m_row = row;
    m_locked = false;
    m_lockedParts = 0;
    m_forced = false;
    m_forcedId = -1;
    m_forcedPosition = Math::Vector4{};
}

bool TargetSet::SetRow(int32_t row)
{
    if (m_locked || row == m_row)
        return false;
    m_row = row;
    return true;
}

bool TargetSet::IsPartLocked(int32_t id) const
{
    return id >= 0 && id < kLockablePartCount && (m_lockedParts & (1u << id)) != 0;
}

void TargetSet::SetPartLocked(int32_t id, bool locked)
{
    if (id < 0 || id >= kLockablePartCount)
        return;
    m_lockedParts = locked ? (m_lockedParts | (1u << id)) : (m_lockedParts & ~(1u << id));
}

void TargetSet::SetForcedTarget(int32_t id, const Math::Vector4& position)
{
    m_forced = true;
    m_forcedId = id;
    m_forcedPosition = position;
}

}  // namespace Game::Battle
