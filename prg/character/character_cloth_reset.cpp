#include "character/character_manager.h"
#include "character/motion/model_reference.h"
#include "qmgl/cloth/cloth_set.h"

namespace Character {
namespace {

void ResetModelCloth(void* model, const void* operations)
{
    const auto* table = static_cast<const Graphics::ModelOperationTable*>(operations);
    if (model == nullptr || table == nullptr || table->getClothSet == nullptr)
        return;
    if (qmgl::CClothSet* cloth = table->getClothSet(static_cast<qmgl::CModelObject*>(model)))
        cloth->Reset();
}

}  // namespace

float CharacterObject::GetOpacity() const
{
    return transparency * fade0.GetWeight() * fade1.GetWeight();
}

void CharacterObject::ResetCloth()
{
    ResetModelCloth(model, modelOps);
    for (const AttachedModel& attached : attachedModels)
        ResetModelCloth(attached.model, attached.operations);
}

}  // namespace Character
