#include "character/act/act_tally.h"

#include "qmgl/core/seen_bits.h"

namespace Character {
namespace {

// One bit per act of each type; the deciding passes of several threads
// set bits side by side.
qmgl::SeenBits<kTalliedActs> g_entered[kTalliedTypes];

}  // namespace

void TallyActEntered(int32_t type, int32_t act)
{
    if (type < 0 || type >= kTalliedTypes || act < 0 || act >= kTalliedActs)
        return;
    g_entered[type].Mark(static_cast<uint32_t>(act));
}

int32_t CountActsEntered(int32_t type)
{
    if (type < 0 || type >= kTalliedTypes)
        return 0;
    return static_cast<int32_t>(g_entered[type].Count());
}

}  // namespace Character
