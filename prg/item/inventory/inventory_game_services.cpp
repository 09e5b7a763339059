#include "item/inventory/inventory_game_services.h"

namespace Item {
namespace {

InventoryGameServices g_inventoryServices;

}  // namespace

void SetInventoryGameServices(const InventoryGameServices& services)
{
    g_inventoryServices = services;
}

const InventoryGameServices& GetInventoryGameServices()
{
    return g_inventoryServices;
}

void SetFinderFilmAvailable(int32_t film, bool available)
{
    if (g_inventoryServices.setFilmAvailable != nullptr)
        g_inventoryServices.setFilmAvailable(film, available);
}

void SetFinderEquippedFilm(int32_t film)
{
    if (g_inventoryServices.setEquippedFilm != nullptr)
        g_inventoryServices.setEquippedFilm(film);
}

void SetFinderLensOwned(int32_t lens, bool owned)
{
    if (g_inventoryServices.setLensOwned != nullptr)
        g_inventoryServices.setLensOwned(lens, owned);
}

void SetFinderPartOwned(int32_t part, bool owned)
{
    if (g_inventoryServices.setPartOwned != nullptr)
        g_inventoryServices.setPartOwned(part, owned);
}

int32_t GetHealingUseCount()
{
    return g_inventoryServices.healingUseCount != nullptr ? g_inventoryServices.healingUseCount() : 0;
}

void SetHealingUseCount(int32_t count)
{
    if (g_inventoryServices.setHealingUseCount != nullptr)
        g_inventoryServices.setHealingUseCount(count);
}

void UnlockInventoryAchievement(int32_t index)
{
    if (g_inventoryServices.unlockAchievement != nullptr)
        g_inventoryServices.unlockAchievement(index);
}

bool GetMissionItem(int32_t startPoint, int32_t index, MissionItemCounts* out)
{
    return out != nullptr && g_inventoryServices.missionItem != nullptr &&
           g_inventoryServices.missionItem(startPoint, index, out);
}

void PlayEventLifeGaugeRecover()
{
    if (g_inventoryServices.playEventLifeGaugeRecover != nullptr)
        g_inventoryServices.playEventLifeGaugeRecover();
}

void PlayFinderLifeGaugeRecover()
{
    if (g_inventoryServices.playFinderLifeGaugeRecover != nullptr)
        g_inventoryServices.playFinderLifeGaugeRecover();
}

}  // namespace Item
