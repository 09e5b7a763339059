#include "character/model/cloth_step_tally.h"

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_nuno1_part.h"
#include "qmgl/cloth/strand/strand_part.h"

namespace Character {
namespace {

// The list the spring sheets (NUNO kind 1) are built into.
constexpr uint32_t kSpringSheetList = 0;
// A part's variant mask covers the variants modulo 32.
constexpr uint32_t kVariantMaskBits = 32;

ClothStepTally g_clothSteps;

bool RunsInVariant(const qmgl::CClothPart& part, uint32_t variant)
{
    return (part.GetVariantMask() & (1u << (variant % kVariantMaskBits))) == 0;
}

}  // namespace

void TallyClothStep(const qmgl::CClothSet& cloth)
{
    const qmgl::ClothModelLink* link = cloth.GetModelLink();
    const uint32_t variant = link != nullptr ? link->variant : 0;
    for (uint32_t i = 0; i < cloth.GetCount(kSpringSheetList); ++i) {
        const auto* sheet = dynamic_cast<const qmgl::CClothNuno1Part*>(cloth.GetPart(kSpringSheetList, i));
        if (sheet != nullptr && RunsInVariant(*sheet, variant))
            g_clothSteps.springSheetNodes += sheet->GetNodeCount();
    }
    for (uint32_t i = 0; i < cloth.GetCount(qmgl::CClothSet::kStrandList); ++i) {
        const auto* strands = dynamic_cast<const qmgl::CStrandPart*>(cloth.GetStrand(i));
        if (strands != nullptr && (strands->GetFlags() & qmgl::StrandFlag::kDisabled) == 0)
            g_clothSteps.strands += strands->GetStrandCount();
    }
}

ClothStepTally TakeClothStepTally()
{
    const ClothStepTally taken = g_clothSteps;
    g_clothSteps = {};
    return taken;
}

}  // namespace Character
