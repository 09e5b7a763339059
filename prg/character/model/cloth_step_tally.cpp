#include "character/model/cloth_step_tally.h"

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_nuno1_part.h"
#include "qmgl/cloth/part/cloth_nuno2_part.h"
#include "qmgl/cloth/part/cloth_nuns_part.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/strand/strand_part.h"

namespace Character {
namespace {

// The list the spring sheets (NUNO kind 1) are built into.
constexpr uint32_t kSpringSheetList = 0;
// The list of the rod chains (NUNO kind 2).
constexpr uint32_t kRodChainList = 1;
// The list of the joint sheets (NUNS).
constexpr uint32_t kJointSheetList = 3;
// The list of the solver-object parts, grid cloth (NUNO kind 3) and mesh
// cloth groups (NUNO kind 5) alike.
constexpr uint32_t kSolverList = 4;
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
    for (uint32_t i = 0; i < cloth.GetCount(kRodChainList); ++i) {
        const auto* chain = dynamic_cast<const qmgl::CClothNuno2Part*>(cloth.GetPart(kRodChainList, i));
        if (chain != nullptr && RunsInVariant(*chain, variant))
            g_clothSteps.rodChainNodes += chain->GetNodeCount();
    }
    for (uint32_t i = 0; i < cloth.GetCount(kJointSheetList); ++i) {
        const auto* sheet = dynamic_cast<const qmgl::CClothNunsPart*>(cloth.GetPart(kJointSheetList, i));
        if (sheet != nullptr && RunsInVariant(*sheet, variant))
            g_clothSteps.jointSheetNodes += sheet->GetNodeCount();
    }
    for (uint32_t i = 0; i < cloth.GetCount(kSolverList); ++i) {
        qmgl::CClothPart* part = cloth.GetPart(kSolverList, i);
        const qmgl::CClothNuno3Part* solver = part != nullptr ? part->AsSolverPart() : nullptr;
        if (solver == nullptr || !RunsInVariant(*solver, variant))
            continue;
        const bool mesh = (solver->GetPartFlags() & qmgl::ClothSolverFlag::kNodeRecordMode) != 0;
        (mesh ? g_clothSteps.meshClothNodes : g_clothSteps.gridClothNodes) += solver->GetNodeCount();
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
