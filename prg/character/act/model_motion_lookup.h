// Act::FindModelMotionObject: the named motion object (such as a camera
// motion) that a character's model carries, found through the model
// motion data's name index. Tree bodies and scripts hand it to a camera
// request. Read-only; any thread that holds the model.
#pragma once
#include <cstddef>
#include <cstdint>

#include "system/resource/model_motion_data.h"

namespace Character {
class CharacterObject;
}
namespace qmgl {
class ICameraAnimation;
}

namespace Act {

// What a model's motion data offers for lookups by name: its name index,
// the string block that index's entries refer to, and the element array
// the entries number.
using ModelMotionData = System::ModelMotionData;

// Null for null data, an empty index, an absent name or an entry past the
// element array.
void* FindModelMotionObject(const ModelMotionData* data, const char* name, size_t length);

// The named camera motion among a character's model motions (the objects a
// model carries by name are camera animations); null for a null character,
// one without model motions, or a name it lacks.
const qmgl::ICameraAnimation* FindCharacterCameraMotion(const Character::CharacterObject* character,
                                                        const char* name, size_t length);

}  // namespace Act
