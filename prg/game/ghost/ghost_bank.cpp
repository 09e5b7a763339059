#include "game/ghost/ghost_bank.h"

#include "game/ghost/ghost_manager.h"
#include "system/bank/bank_set.h"
#include "system/bank/character_bank_manager.h"
#include "system/bank/load_groups.h"

namespace Game::Ghost {
namespace {

CharacterBankManager& Bank()
{
    return *CharacterBankManager::GetInstance();
}

class CharacterGhostBank final : public GhostBank {
public:
    int32_t CountFreeSlots() const override { return Bank().CountFreeSlots(); }
    uint32_t RequestZoneGhostLoad(int32_t loadSet) override { return Bank().LoadGhostGroup(loadSet); }
    uint32_t RequestEncounterLoad(int32_t loadSet) override { return Bank().LoadGhostSetGroup(loadSet); }
    bool IsZoneGhostLoadDone() const override { return Bank().IsGhostLoadDone(); }
    bool IsCommandDone(uint32_t command) const override { return Bank().IsCommandDone(command); }
    // The zone part is reset first; the bank's release of the ghost slots
    // then removes whatever zone ghost is left.
    void ReleaseZoneGhostLoad() override
    {
        GhostManager::GetInstance()->ResetZoneGhost();
        Bank().ReleaseGhostSlots();
    }
    void ReleaseEncounterLoads() override { Bank().ReleaseGhostSetSlots(); }
    int32_t CountGroupSlots(int32_t loadSet) const override
    {
        System::LoadsetList list;
        return System::AppendLoadsetGroup(loadSet, list);
    }
    // Idle and holding the set it was asked for.
    bool IsBankSetSettled() const override { return IsCharacterBankSetReady(GetCharacterBankSetId()); }
};

CharacterGhostBank g_characterGhostBank;
GhostBank* g_installedBank = nullptr;

}  // namespace

GhostBank& GetGhostBank()
{
    return g_installedBank != nullptr ? *g_installedBank : g_characterGhostBank;
}

void UseGhostBank(GhostBank* bank)
{
    g_installedBank = bank;
}

}  // namespace Game::Ghost
