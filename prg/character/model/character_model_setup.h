// Binding a character to an entry of its model data record: the main model,
// the attached models, their part flags and the bounding box.
//
// Models are made through a creation function, so that a kind of model
// (the factory's, or a test's recording model) decides how; the function is
// handed the model the slot holds and answers it again when it was made
// from the same resource and parameters, so that setting up the same entry
// twice keeps the objects.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/model/model_reference.h"

namespace Character {

class CharacterObject;
struct CharacterModelData;
struct CharacterModelParameterList;

// What one model slot is made from.
struct ModelSource {
    const void* resource = nullptr;
    const void* creationParameters = nullptr;
    const CharacterModelParameterList* parameters = nullptr;
    // The main model, for attached models (they follow its skeleton).
    const Graphics::ModelReference* skeleton = nullptr;
};

// Answers the slot's model: `current` when it was made from `source`, else
// a new model owned by the answer's allocator; an empty reference when none
// can be made.
using ModelCreateFunction = Graphics::ModelReference (*)(const ModelSource& source,
                                                         const Graphics::ModelReference& current);
// Null restores the default: the factory's models, the resource being the
// model data (qmgl::CG1MModel) and the creation parameters its expression
// data (qmgl::CExpressionResource, or null).
void SetModelCreateFunction(ModelCreateFunction create);

// Binds the character to entry `variant` of `data` (see the .cpp for the
// steps). A variant outside the entry table leaves the models as they were;
// a negative attachment count counts as 0 and attachments past the table
// are absent.
void SetupModel(CharacterObject* character, const CharacterModelData* data, int64_t variant);
// The motion-table record the motion objects read, and the two sub-model
// data records (auxiliary models); neither is owned.
void SetModelData(CharacterObject* character, const void* motionTableRecord);
void SetSubModels(CharacterObject* character, const void* first, const void* second);
// Tears down and frees every model the character holds through its arena.
void ReleaseCharacterModels(CharacterObject* character);

// While the frames the update thread fills are drawn later on the render
// thread, a released model must outlive the frames that queued it: every
// release then holds the model for `passes` update passes (0, the default:
// at once). StepReleasedModels counts one pass (update thread, once a
// pass); FlushReleasedModels tears every held model down at once.
void SetModelReleaseDelay(int32_t passes);
void StepReleasedModels();
void FlushReleasedModels();

}  // namespace Character
