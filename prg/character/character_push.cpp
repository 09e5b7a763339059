#include "character/character_push.h"

#include "character/character_manager.h"

namespace Character {
namespace {

std::vector<PushRequest> g_pushes;

}  // namespace

void CharacterObject::Push(const Math::Vector4& impulse, float seconds)
{
    g_pushes.push_back(PushRequest{this, impulse, seconds});
}

std::vector<PushRequest> TakePushLog()
{
    std::vector<PushRequest> log;
    log.swap(g_pushes);
    return log;
}

}  // namespace Character
