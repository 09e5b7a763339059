// Game::GameEffectServices: what the game world asks of the effects above
// it beyond making, stopping and destroying one effect, which it does as the
// items do (item/item_effects.h): the parameters of a running effect, the
// script switch, the event and script effects, and a stage's own effects
// and their data. Every effect manager installs them as it is made; while
// none is installed nothing happens.
//
// The effect kinds the game makes by number are named here; the effect
// module checks them against its own table.
//
// Thread rules: installed with the effect manager; called on the update thread.
#pragma once
#include <cstdint>

class LoadSet;

namespace Game {

// The hint points' recall effect, and the ghost damage effects of the
// alternative Finder (48 takes a ghost's key, 49 a GhostDamage02Param).
constexpr int32_t kEffectKindYobimodoshi = 36;
constexpr int32_t kEffectKindGhostDamage = 48;
constexpr int32_t kEffectKindGhostDamage02 = 49;
// The event-effect category of a character object.
constexpr int32_t kEventEffectCategoryCharacter = 1;

// The attach record of effect kind 49: where it stands and its scale.
struct GhostDamage02Param {
    float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(GhostDamage02Param) == 32);

struct GameEffectServices {
    void (*setParam)(int32_t handle, const void* param) = nullptr;
    void (*setScriptSwitch)(uint8_t flag) = nullptr;
    void (*startEventEffect)(int32_t id, int32_t category, void* object) = nullptr;
    void (*startScriptEffect)(int32_t id) = nullptr;
    void (*stopScriptEffect)(int32_t id) = nullptr;
    // The effect data a stage's load set publishes (or its parent's) into
    // `slot`, and the stage effects of that slot started; and both undone.
    void (*startStageEffects)(int32_t slot, const LoadSet& set) = nullptr;
    void (*stopStageEffects)(int32_t slot) = nullptr;
};

void SetGameEffectServices(const GameEffectServices& services);

// The services as the game calls them; each does nothing when not installed.
void SetEffectParam(int32_t handle, const void* param);
void SetEffectScriptSwitch(uint8_t flag);
void StartEventEffect(int32_t id, int32_t category, void* object);
void StartScriptEffect(int32_t id);
void StopScriptEffect(int32_t id);
void StartStageEffects(int32_t slot, const LoadSet& set);
void StopStageEffects(int32_t slot);

}  // namespace Game
