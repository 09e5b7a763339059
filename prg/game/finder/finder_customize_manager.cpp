#include "game/finder/finder_customize_manager.h"

#include "app/singleton_ptr.h"

namespace Game::Player {

FinderCustomizeManager* FinderCustomizeManager::GetInstance()
{
    return System::SingletonPtr<FinderCustomizeManager>::GetInstance();
}

float FinderCustomizeManager::GetAbilityValue(int32_t ability) const
{
    return ability >= 0 && ability < kAbilityCount ? m_values[ability] : 1.0f;
}

void FinderCustomizeManager::SetAbilityValue(int32_t ability, float value)
{
    if (ability >= 0 && ability < kAbilityCount)
        m_values[ability] = value;
}

}  // namespace Game::Player
