// The distinct models a frame's passes drew, by list.
#include "graphics/frame/drawn_model_tally.h"

#include <algorithm>

#include "graphics/model/custom_scene_coordinator.h"

namespace Graphics {

void DrawnModelTally::Clear()
{
    for (std::vector<const qmgl::CModelObject*>& models : m_models)
        models.clear();
    m_rainDrops = 0;
}

void DrawnModelTally::Note(DrawnModelList list, const CustomSceneCoordinator& coordinator, bool first, bool second)
{
    const PrimitiveEntry* entries = coordinator.GetPrimitives();
    if (!m_enabled || entries == nullptr || list < 0 || list >= kDrawnModelListCount)
        return;
    const uint32_t begin = first ? 0 : coordinator.GetFirstTotal();
    const uint32_t end = coordinator.GetFirstTotal() + (second ? coordinator.GetSecondTotal() : 0);
    for (uint32_t i = begin; i < end; ++i) {
        // An entry without a draw record is passed over by the draw.
        NoteModel(list, entries[i].draw != nullptr ? entries[i].draw->model : nullptr);
    }
}

void DrawnModelTally::NoteModel(DrawnModelList list, const qmgl::CModelObject* model)
{
    if (!m_enabled || model == nullptr || list < 0 || list >= kDrawnModelListCount)
        return;
    std::vector<const qmgl::CModelObject*>& models = m_models[list];
    if (std::find(models.begin(), models.end(), model) == models.end())
        models.push_back(model);
}

}  // namespace Graphics
