#include "game/story/put_scene_context.h"

#include "game/story/event_script/event_script_control.h"
#include "system/singleton_ptr.h"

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
    if (g_putSceneContext == nullptr || g_putOwner != nullptr)
        return g_putOwner;
    const EventScript::EventScriptControl* control =
        System::SingletonPtr<EventScript::EventScriptControl>::Holder().Peek();
    return control != nullptr ? control->GetHolderCharacter() : nullptr;
}

}  // namespace Game::Story
