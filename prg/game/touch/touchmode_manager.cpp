#include "game/touch/touchmode_manager.h"

#include <cstddef>

#include "app/singleton_ptr.h"

namespace Game::Touchmode {

TouchmodeManager* TouchmodeManager::GetInstance()
{
    return System::SingletonPtr<TouchmodeManager>::GetInstance();
}

void TouchmodeManager::SetEntryStates(const int32_t* states, int32_t count)
{
    m_hasRunner = true;
    m_entryStates.assign(states, states + (states != nullptr && count > 0 ? count : 0));
}

void TouchmodeManager::ClearEntryStates()
{
    m_hasRunner = false;
    m_entryStates.clear();
}

bool TouchmodeManager::IsEntryEnabled(int32_t n) const
{
    return m_hasRunner && n >= 0 && static_cast<std::size_t>(n) < m_entryStates.size() &&
           m_entryStates[static_cast<std::size_t>(n)] != 0;
}

bool TouchmodeManager::IsEntryState3(int32_t n) const
{
    if (!m_hasRunner || n < 0 || static_cast<std::size_t>(n) >= m_entryStates.size())
        return true;
    return m_entryStates[static_cast<std::size_t>(n)] == 3;
}

}  // namespace Game::Touchmode
