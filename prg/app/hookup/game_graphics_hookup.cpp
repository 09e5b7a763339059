#include "app/hookup/game_graphics_hookup.h"

#include <cstdint>
#include <cstring>

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "character/character_types.h"
#include "game/camera/camera_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/player/player_object.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/game_graphics_services.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operators.h"
#include "graphics/model/model_primitive_sets.h"
#include "character/option/option_manager.h"
#include "rtm/object/rtm_object.h"
#include "rtm/rtm_event_player.h"

namespace Game {
namespace {

bool GhostOnStageForGraphics()
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = walk.Next()) {
        if (Character::HasTraitBit1(uint32_t(c->GetKey().type))) {
            // An early answer ends the walk, which would hold the manager's
            // count of running walks up otherwise.
            walk.End();
            return true;
        }
    }
    return false;
}

bool FinderRaisedForGraphics()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    return player != nullptr && player->IsFinderRaised();
}

bool DepthOfFieldOptionForGraphics()
{
    return Menu::OptionManager::GetInstance()->GetDepthOfFieldOption() == 1;
}

// A touch, the Finder's zoom, a sensing or drenched player, or the player
// character's special state or motion kind 7 holds the default depth of
// field off.
bool SceneAllowsDepthOfFieldForGraphics()
{
    if (Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance())
        if (touch->IsActive())
            return false;
    if (const Player::PlayerObject* player = Player::GetPlayerObject())
        if ((player->IsFinderRaised() && player->GetFinderSubFlag() != 0) || player->IsActionCodeAbove34() ||
            player->GetWetLevel() != 0)
            return false;
    if (const Character::CharacterObject* character = Character::GetPlayerCharacter())
        if (character->GetSpecialStateFlag() != 0 || character->animation.IsMotionKind7())
            return false;
    return true;
}

bool PhotoPhaseActiveForGraphics()
{
    return Direction::PhotoPhaseManager::GetInstance()->IsActive();
}

bool CharacterModelsForGraphics(uint64_t key, Graphics::ModelVisitor visit, void* context)
{
    Character::CharacterKey characterKey;
    static_assert(sizeof characterKey == sizeof key);
    std::memcpy(static_cast<void*>(&characterKey), &key, sizeof key);
    const Character::CharacterObject* character = Character::CharacterManager::FindByKey(characterKey);
    if (character == nullptr)
        return false;
    visit(static_cast<qmgl::CModelObject*>(character->model), context);
    for (const Character::AttachedModel& attached : character->attachedModels)
        visit(static_cast<qmgl::CModelObject*>(attached.model), context);
    return true;
}

bool EventObjectModelsForGraphics(uint64_t key, Graphics::ModelVisitor visit, void* context)
{
    const Rtm::RtmObject* object = Rtm::FindCurrentEventObject(&key);
    if (object == nullptr)
        return false;
    visit(object->GetModel().object, context);
    for (uint64_t part = 0; part < object->GetPartCount(); ++part)
        visit(object->GetPartHandle(part).object, context);
    return true;
}

}  // namespace

void InstallGameGraphicsServices()
{
    Graphics::GameGraphicsServices services;
    services.ghostOnStage = &GhostOnStageForGraphics;
    services.finderRaised = &FinderRaisedForGraphics;
    services.depthOfFieldOption = &DepthOfFieldOptionForGraphics;
    services.sceneAllowsDepthOfField = &SceneAllowsDepthOfFieldForGraphics;
    services.photoPhaseActive = &PhotoPhaseActiveForGraphics;
    services.characterTypeName = &Character::GetCharacterTypeName;
    services.findCharacterType = &Character::FindCharacterTypeByName;
    services.characterModels = &CharacterModelsForGraphics;
    services.eventObjectModels = &EventObjectModelsForGraphics;
    Graphics::SetGameGraphicsServices(services);
    // What every scene coordinator draws of a model: the parts of its sets.
    Graphics::SetPrimitiveSetSource(&Graphics::GetModelPrimitiveSet);
    // The models' wind responses see the running camera's view (none
    // without a running camera).
    Graphics::SetActiveViewProvider(&Camera::CameraManager::GetActiveView);
}

void RemoveGameGraphicsServices()
{
    Graphics::SetGameGraphicsServices(Graphics::GameGraphicsServices{});
    Graphics::SetPrimitiveSetSource(nullptr);
    Graphics::SetActiveViewProvider(nullptr);
}

}  // namespace Game
