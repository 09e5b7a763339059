// Item::InventoryGameServices: what the inventory tells the game above it
// and reads of it: the Finder's films, lenses and parts it makes owned or
// equips, the story's count of healing uses and the achievement they
// unlock, the item counts a start point's mission begins with, and the
// life-gauge recovery of the event layout or of the raised Finder's HUD. Installed by the game at start-up
// (tests install what they drive); a service that is not installed does
// nothing, counts no healing use and gives no mission items.
//
// Thread rules: installed during start-up; called on the update thread.
#pragma once
#include <cstdint>

namespace Item {

// One entry of a mission's start items: its item slot and its count on
// difficulty 0, 1 and 2.
struct MissionItemCounts {
    int32_t item = 0;
    int32_t counts[3] = {};
};

struct InventoryGameServices {
    void (*setFilmAvailable)(int32_t film, bool available) = nullptr;
    void (*setEquippedFilm)(int32_t film) = nullptr;
    void (*setLensOwned)(int32_t lens, bool owned) = nullptr;
    void (*setPartOwned)(int32_t part, bool owned) = nullptr;
    int32_t (*healingUseCount)() = nullptr;
    void (*setHealingUseCount)(int32_t count) = nullptr;
    void (*unlockAchievement)(int32_t index) = nullptr;
    // Entry `index` of the start items of the start point's mission; false
    // past the last one or for a start point that does not exist.
    bool (*missionItem)(int32_t startPoint, int32_t index, MissionItemCounts* out) = nullptr;
    void (*playEventLifeGaugeRecover)() = nullptr;
    // The raised Finder's HUD life gauge, through the player object.
    void (*playFinderLifeGaugeRecover)() = nullptr;
};

void SetInventoryGameServices(const InventoryGameServices& services);
const InventoryGameServices& GetInventoryGameServices();

// The services as the inventory calls them, each with its answer when it
// is not installed.
void SetFinderFilmAvailable(int32_t film, bool available);
void SetFinderEquippedFilm(int32_t film);
void SetFinderLensOwned(int32_t lens, bool owned);
void SetFinderPartOwned(int32_t part, bool owned);
int32_t GetHealingUseCount();  // 0
void SetHealingUseCount(int32_t count);
void UnlockInventoryAchievement(int32_t index);
bool GetMissionItem(int32_t startPoint, int32_t index, MissionItemCounts* out);  // false
void PlayEventLifeGaugeRecover();
void PlayFinderLifeGaugeRecover();

}  // namespace Item
