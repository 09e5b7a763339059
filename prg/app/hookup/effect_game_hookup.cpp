#include "app/hookup/effect_game_hookup.h"

#include <cstdint>
#include <cstring>

#include "effect/control/tool_attach_effect_control_object.h"
#include "effect/effect_manager.h"
#include "game/stage/stage_effect_keys.h"
#include "game/stage/stage_object.h"
#include "graphics/postfx/ghost_update_object.h"

namespace Game {
namespace {

// The ghost table keys its slots by the target's 8-byte object key.
int32_t GhostSlotOfTarget(const Effect::AttachTargetKey& target)
{
    static_assert(sizeof(target) == sizeof(uint64_t), "an attach target is an 8-byte object key");
    uint64_t key = 0;
    std::memcpy(&key, &target, sizeof key);
    return Graphics::PostEffect::GhostSlotNumber(&key);
}

}  // namespace

void InstallEffectGameServices()
{
    Effect::SetGhostSlotFinder(&GhostSlotOfTarget);
    uint32_t count = 0;
    const Stage::PublishedEffectKey* published = Stage::GetPublishedEffectKeys(&count);
    for (uint32_t i = 0; i < count; ++i) {
        const Stage::StageObjectRecord* record = *published[i].record;
        if (record != nullptr)
            Effect::Manager::RegisterStageObjectKey(published[i].index, record->key);
    }
}

void RemoveEffectGameServices()
{
    Effect::SetGhostSlotFinder(nullptr);
    Effect::Manager::ClearStageObjectKeys();
}

}  // namespace Game
