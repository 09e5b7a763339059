// The facial-value table (entries 492-495): one setter per model kind, as
// the model reports it, each writing the value into its class's facial
// value and raising the set mark.
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/handler_table.h"
#include "graphics/model/game_model_object.h"

namespace Game::Story::EventScript {
namespace {

template <class Model>
void SetFacialValue(float value, void* modelObject)
{
    Model* model = static_cast<Model*>(static_cast<qmgl::CModelObject*>(modelObject));
    model->state.facialValue = value;
    model->state.facialValueSet = 1;
}

}  // namespace

void InstallFacialValueSetters(HandlerEntry* table)
{
    static_assert(Graphics::kModelKindCount == kFacialValueCount);
    table[kFirstFacialValueEntry + Graphics::kPlainModel].facialValue = SetFacialValue<Graphics::ModelObject>;
    table[kFirstFacialValueEntry + Graphics::kFacialModel].facialValue = SetFacialValue<Graphics::FacialModelObject>;
    table[kFirstFacialValueEntry + Graphics::kClothModel].facialValue = SetFacialValue<Graphics::ClothModelObject>;
    table[kFirstFacialValueEntry + Graphics::kClothFacialModel].facialValue =
        SetFacialValue<Graphics::ClothFacialModelObject>;
}

}  // namespace Game::Story::EventScript
