#include "game/story/put_scene_context.h"

namespace Game::Story {
namespace {

const void* g_putSceneContext = nullptr;
Character::CharacterObject* g_putOwner = nullptr;

}  // namespace

void SetPutSceneContext(const void* context, Character::CharacterObject* owner)
{
    g_putSceneContext = context;
    g_putOwner = context != nullptr ? owner : nullptr;
}

const void* GetPutSceneContext()
{
    return g_putSceneContext;
}

Character::CharacterObject* GetPutOwner()
{
    return g_putOwner;
}

}  // namespace Game::Story
