#include "item/inventory/life_gauge_recovery.h"

#include "item/inventory/inventory_game_services.h"

namespace Item {
namespace {

int32_t g_lifeGaugeRecoverCounts[2] = {};

}  // namespace

void PlayLifeGaugeRecover(LifeGaugeDisplay display)
{
    ++g_lifeGaugeRecoverCounts[static_cast<int32_t>(display)];
    if (display == LifeGaugeDisplay::kEventLayout)
        PlayEventLifeGaugeRecover();
    else
        PlayFinderLifeGaugeRecover();
}

int32_t GetLifeGaugeRecoverCount(LifeGaugeDisplay display)
{
    return g_lifeGaugeRecoverCounts[static_cast<int32_t>(display)];
}

void ClearLifeGaugeRecoverCounts()
{
    g_lifeGaugeRecoverCounts[0] = 0;
    g_lifeGaugeRecoverCounts[1] = 0;
}

}  // namespace Item
