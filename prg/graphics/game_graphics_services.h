// Graphics::GameGraphicsServices: what the graphics read from the rest of
// the game: whether a ghost is on stage and the player's Finder is raised
// (the noise state), the options' depth-of-field switch and whether the
// scene allows the default depth of field, whether a photo phase runs, the
// names of the character types (the ghost sets of the post-effect file),
// and the models of the objects the ghost slots are bound to. Each answer is
// a read-only query installed by the module that owns the fact (the
// application installs them: app/game_graphics_hookup.h; tests install
// their own), and a query that is not installed answers as if the game had
// none of it: no ghost, no Finder, the depth of field switched on and
// allowed, no photo phase, no type names (the file's type ids stand), no
// objects behind the ghost keys.
//
// Thread rules: installed during start-up; read on the update thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmgl {
class CModelObject;
}

namespace Graphics {

// One model of an object, in the object's order.
using ModelVisitor = void (*)(qmgl::CModelObject* model, void* context);
// Visits the models of the object a key names (its main model, then its
// attached or part models); false when no such object is live.
using KeyedModels = bool (*)(uint64_t key, ModelVisitor visit, void* context);

struct GameGraphicsServices {
    bool (*ghostOnStage)() = nullptr;
    bool (*finderRaised)() = nullptr;
    bool (*depthOfFieldOption)() = nullptr;
    // Nothing on screen forbids the default depth of field (a touch, the
    // Finder's zoom, the player's state, the player character's motion).
    bool (*sceneAllowsDepthOfField)() = nullptr;
    bool (*photoPhaseActive)() = nullptr;
    // The name of a character type and its length; the type of a name
    // (a type outside the table for a name it does not hold).
    const char* (*characterTypeName)(uint32_t type, size_t* length) = nullptr;
    uint32_t (*findCharacterType)(const char* name, size_t length) = nullptr;
    // Keys of tag 1 name characters, keys of tag 5 the current cutscene's
    // event objects.
    KeyedModels characterModels = nullptr;
    KeyedModels eventObjectModels = nullptr;
};

void SetGameGraphicsServices(const GameGraphicsServices& services);
const GameGraphicsServices& GetGameGraphicsServices();

bool IsGhostOnStage();
bool IsFinderRaised();
bool IsDepthOfFieldOptionOn();
bool SceneAllowsDepthOfField();
bool IsPhotoPhaseActive();

}  // namespace Graphics
