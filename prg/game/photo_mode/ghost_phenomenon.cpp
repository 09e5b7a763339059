#include "game/photo_mode/ghost_phenomenon.h"

namespace Game::PhotoMode {

void GhostPhenomenon::Prepare()
{
    m_active = false;
    m_wasActive = false;
    m_style = 0;
    m_updates = 0;
}

void GhostPhenomenon::Update()
{
    m_wasActive = m_active;
    ++m_updates;
}

void GhostPhenomenon::Stop()
{
    m_style = -1;
}

void GhostPhenomenon::Destroy()
{
    m_wasActive = false;
}

}  // namespace Game::PhotoMode
