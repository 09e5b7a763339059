#include "character/model/model_time_step.h"

#include "character/character_manager.h"
#include "character/model/cloth_step_tally.h"
#include "graphics/model/model_operation_table.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_set.h"
#include "system/milestone_report.h"

namespace Character {
namespace {

// The parts' enabled shapes that follow the cloth's own model: her body's.
uint32_t CountBodyShapes(const qmgl::CClothSet& cloth)
{
    uint32_t count = 0;
    for (uint32_t list = 0; list < qmgl::CClothSet::kListCount; ++list) {
        for (uint32_t i = 0; i < cloth.GetCount(list); ++i) {
            qmgl::CClothPart* part = cloth.GetPart(list, i);
            if (part == nullptr || !part->HasActiveCollision())
                continue;
            for (uint32_t s = 0; s < part->GetShapeCount(); ++s) {
                const qmgl::ClothShapeInstance* shape = part->GetShape(s);
                count += shape->enabled != 0 && shape->attachment == part->GetAttachment() ? 1 : 0;
            }
        }
    }
    return count;
}

uint32_t CountParts(const qmgl::CClothSet& cloth)
{
    uint32_t count = 0;
    for (uint32_t list = 0; list < qmgl::CClothSet::kListCount; ++list)
        count += cloth.GetCount(list);
    return count;
}

void ReportClothStep(CharacterObject& character, const qmgl::CClothSet& cloth)
{
    // Told once each: past both, nothing is counted on the step's path.
    if (character.clothStepReported && character.clothCollisionReported)
        return;
    const uint32_t parts = CountParts(cloth);
    if (parts == 0)
        return;
    if (!character.clothStepReported) {
        character.clothStepReported = true;
        System::ReportMilestone("cloth: character type %d steps its cloth, %u part(s)", character.GetType(), parts);
    }
    if (character.clothCollisionReported)
        return;
    if (const uint32_t shapes = CountBodyShapes(cloth); shapes != 0) {
        character.clothCollisionReported = true;
        System::ReportMilestone("cloth: character type %d's cloth collides with her body, %u shape(s)",
                                character.GetType(), shapes);
    }
}

}  // namespace

void AdvanceModelTime(CharacterObject& character, void* model, const void* operations, float dt)
{
    const auto* ops = static_cast<const Graphics::ModelOperationTable*>(operations);
    auto* object = static_cast<qmgl::CModelObject*>(model);
    if (ops == nullptr || object == nullptr)
        return;
    if (ops->advance == nullptr) {
        if (ops->finish != nullptr)
            ops->finish(object);
        return;
    }
    ops->advance(object, dt);
    if (dt > 0.0f && ops->getClothSet != nullptr)
        if (const qmgl::CClothSet* cloth = ops->getClothSet(object)) {
            TallyClothStep(*cloth);
            ReportClothStep(character, *cloth);
        }
}

}  // namespace Character
