// The per-step character update: the parts that do not depend on the kind
// of character (time scaling, the work object or default step, the light
// preset, the wall-hit probe request).
#include "character/character_update.h"

#include <cstring>

#include "character/act_command_queue.h"
#include "character/character_manager.h"
#include "character/ik_rig.h"
#include "character/wall_hit_handler.h"
#include "qmgl/collision/collision_world.h"

namespace Character {
namespace {

// The wall-hit probe is dropped after this many seconds once the character
// moves slower than this (squared speed).
constexpr float kWallHitKeepSeconds = 2.0f;
constexpr float kWallHitSlowSpeedSquared = 400.0f;

// Flag bits the update reads.
constexpr uint32_t kFlagWallHitRequest = 0x40;
constexpr uint32_t kFlagYomi = 0x20000;
constexpr uint32_t kFlagChance = 0x80000;

}  // namespace

const char* CharacterObject::ChooseLightPreset(const CharacterObject& character)
{
    if ((character.flags & kFlagChance) != 0)
        return "CHANCE";
    if ((character.flags & kFlagYomi) != 0)
        return "YOMI";
    switch (character.sneakMode) {
    case 0:
    case 4:
        return "ZAVURO1";
    case 1:
        return "ZAVURO2";
    case 3:
        return "ZAVURO3";
    default:
        break;
    }
    switch (character.lensStatus) {
    case 2:
        return "LENS2";
    case 1:
        return "LENS1";
    case 4:
        return "LENS4";
    case 3:
        return "LENS3";
    default:
        break;
    }
    if (!character.overridePresetName.empty())
        return character.overridePresetName.c_str();
    return character.lightAreaState.IsAboveDarkLevel() ? "DEFAULT2" : "DEFAULT";
}

void CharacterObject::Update(CharacterObject* character, const CharacterUpdateContext& context)
{
    if (character == nullptr)
        return;
    if (character->figureFlag != 0) {
        UpdateFigure(character, context);
        return;
    }
    CharacterUpdateContext step = context;
    if (step.collisionWorld != nullptr)
        step.collisionWorld->AddReference();
    if (character->stopTimer > 0.0f && character->stopOverride <= 0.0f)
        step.dt = 0.0f;
    else if (character->slowTimer > 0.0f)
        step.dt *= character->slowFactor;
    if (character->ikRig != nullptr)
        character->ikRig->SetTimeStep(step.dt);
    if (character->work != nullptr)
        character->work->Update(step, character);
    else
        DefaultUpdate(character, step);

    // The light preset: a new name starts a blend from the old preset.
    character->wantedPresetName = ChooseLightPreset(*character);
    if (character->wantedPresetName != character->presetName) {
        character->localLight.ChangePreset(character->wantedPresetName.c_str());
        character->presetName = character->wantedPresetName;
    }

    // A wall-hit probe is asked for while the character is pushed or glides
    // (the sensor pass's blackboard copy of the push flag is the flag
    // itself, read here directly). It needs a world to live in, so none is
    // asked for without one.
    const bool pushed = (character->flags & kFlagWallHitRequest) != 0 || character->moveBlend.state != 0;
    if ((character->flags & kCharacterFlagWallHit) != 0 && character->wallHitHandler.handler == nullptr && pushed &&
        step.collisionWorld != nullptr) {
        WallHitHandlerSetup request;
        request.slot = &character->wallHitHandler;
        request.world = step.collisionWorld;
        request.eventGroup = step.collisionEvents;
        request.bodyMatrix = character->GetWorldMatrix();
        ActCommandQueue::PushWallHitHandlerSetup(request);
        character->wallHitState = 0.0f;
    }

    if (step.collisionWorld != nullptr)
        step.collisionWorld->ReleaseReference();
}

void CharacterObject::UpdateFigure(CharacterObject* character, const CharacterUpdateContext& context)
{
    // Figures are posed by the photo mode; only their light follows time.
    character->localLight.AdvanceBlend(context.realDt);
}

void CharacterObject::DefaultUpdate(CharacterObject* character, const CharacterUpdateContext& context)
{
    if (character == nullptr)
        return;
    character->localLight.AdvanceBlend(context.realDt);
    UpdateWallHitAndBody(character, context.dt);
}

void CharacterObject::UpdateWallHitAndBody(CharacterObject* character, float dt)
{
    WallHitHandler* handler = character->wallHitHandler.handler;
    if (handler == nullptr)
        return;
    const Math::Vector4& velocity = character->moveState.velocity;
    const float speedSquared = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
    if ((character->flags & kCharacterFlagWallHit) != 0 && character->wallHitState > kWallHitKeepSeconds &&
        speedSquared < kWallHitSlowSpeedSquared) {
        ActCommandQueue::PushWallHitHandlerReset(&character->wallHitHandler);
        character->wallHitState = 0.0f;
        return;
    }
    handler->SetBodyMatrix(character->GetWorldMatrix());
    character->wallHitState += dt;
}

}  // namespace Character
