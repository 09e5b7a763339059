#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "qmgl/cloth/cloth_set.h"

namespace Character {
namespace {

// A step of this length settles the cloth after a reset.
constexpr float kClothSettleStep = 0.01f;

qmgl::CClothSet* ClothOf(void* model, const void* operations)
{
    const auto* table = static_cast<const Graphics::ModelOperationTable*>(operations);
    if (model == nullptr || table == nullptr || table->getClothSet == nullptr)
        return nullptr;
    return table->getClothSet(static_cast<qmgl::CModelObject*>(model));
}

// The main model's cloth, then each attached model's.
template <typename Visit>
void ForEachCloth(CharacterObject& character, Visit visit)
{
    if (qmgl::CClothSet* cloth = ClothOf(character.model, character.modelOps))
        visit(*cloth);
    for (const AttachedModel& attached : character.attachedModels) {
        if (qmgl::CClothSet* cloth = ClothOf(attached.model, attached.operations))
            visit(*cloth);
    }
}

}  // namespace

float CharacterObject::GetOpacity() const
{
    return transparency * fade0.GetWeight() * fade1.GetWeight();
}

void CharacterObject::ResetCloth()
{
    ForEachCloth(*this, [](qmgl::CClothSet& cloth) { cloth.Reset(); });
}

void CharacterObject::SetClothState(int32_t state)
{
    ForEachCloth(*this, [state](qmgl::CClothSet& cloth) { cloth.SetOwnerState(state); });
}

void CharacterObject::ResetClothToState(int32_t state)
{
    ForEachCloth(*this, [state](qmgl::CClothSet& cloth) {
        cloth.Reset();
        cloth.Update(kClothSettleStep);
        cloth.SetOwnerState(state);
    });
}

void CharacterObject::RestartCloth(bool hold)
{
    ResetCloth();
    clothHold = hold ? 1 : 0;
}

void CharacterObject::ClearClothParameter()
{
    ForEachCloth(*this, [](qmgl::CClothSet& cloth) { cloth.SetOwnerParameter(-1.0f); });
}

}  // namespace Character
