#include "game/ghost/ghost_guide_point.h"

#include "system/singleton_ptr.h"
#include "game/ghost/ghost_manager.h"

namespace Game::Ghost {

bool GetGuidePoint(Math::Vector4* out)
{
    GhostManager* ghosts = System::SingletonPtr<GhostManager>::Holder().Peek();
    if (ghosts == nullptr || out == nullptr)
        return false;
    Math::Vector4 point;
    if (!ghosts->GetTracePoint(&point))
        return false;
    *out = point;
    return true;
}

}  // namespace Game::Ghost
