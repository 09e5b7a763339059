#include "item/put/put_scene_context.h"

namespace Item {
namespace {

const void* g_putSceneContext = nullptr;
Character::CharacterObject* g_putOwner = nullptr;
PutOwnerSource g_putOwnerSource = nullptr;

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
    if (g_putSceneContext == nullptr || g_putOwner != nullptr)
        return g_putOwner;
    return g_putOwnerSource != nullptr ? g_putOwnerSource() : nullptr;
}

void SetPutOwnerSource(PutOwnerSource source)
{
    g_putOwnerSource = source;
}

}  // namespace Item
