// The encounter's choice of a group from the zone's weight row and the
// loading of the group's sets into the character bank.
#include <algorithm>
#include <vector>

#include "game/ghost/ghost_bank.h"
#include "game/ghost/ghost_encounter.h"
#include "qmx/math/random.h"
#include "system/milestone_report.h"

namespace Game::Ghost {

void GhostEncounter::SelectGroup()
{
    if (loadState == 1 || loadState == 2 || GetGhostBank().CountFreeSlots() == 0 || enabled == 0 ||
        activeGroup >= 0 || dismissing != 0 || (reselect == 0 && reselectPending == 0))
        return;
    const int32_t previous = chosenGroup;
    const EncounterWeightRow* row = GetEncounterWeightRow(weightRow);
    int32_t taken = -1;
    if (row == nullptr) {
        chosenGroup = -1;
    } else {
        int32_t total = 0;
        for (int32_t w : weights)
            total += w;
        if (total > 0) {
            const int32_t r =
                total == 1 ? 0 : std::min(total - 1, static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(total)));
            int32_t sum = 0;
            for (int32_t i = 0; i < kWeightChoices && taken < 0; ++i) {
                sum += weights[i];
                if (sum > r)
                    taken = i;
            }
            if (taken >= 0)
                chosenGroup = row->choices[taken].group;
        }
        // The choices not taken grow by their base weight, the taken one
        // starts again from nothing.
        for (int32_t i = 0; i < kWeightChoices; ++i)
            weights[i] += row->choices[i].weight;
        if (taken >= 0)
            weights[taken] = 0;
    }
    if (chosenGroup != previous) {
        loadState = 1;
        System::ReportMilestone("encounter: zone %d draws group %d", static_cast<int>(zone),
                                static_cast<int>(chosenGroup));
    }
    reselect = 0;
    reselectPending = 0;
}

void GhostEncounter::UpdateLoad()
{
    GhostBank& bank = GetGhostBank();
    if (loadState == 2) {
        if (std::all_of(loadCommands.begin(), loadCommands.end(),
                        [&bank](uint32_t command) { return bank.IsCommandDone(command); }))
            loadState = 3;
        return;
    }
    // The distinct load sets of the group, in ascending order, and the
    // slots they need together.
    std::vector<int32_t> sets;
    if (const EncounterGroup* group = GetEncounterGroup(chosenGroup)) {
        for (int64_t i = 0; const EncounterItem* item = GetEncounterItem(*group, i); ++i)
            if (item->loadSet != 0xFFFF)
                sets.push_back(item->loadSet);
    }
    std::sort(sets.begin(), sets.end());
    sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
    int32_t demand = 0;
    for (int32_t set : sets)
        demand += bank.CountGroupSlots(set);
    if (bank.CountFreeSlots() < demand) {
        loadState = 0;
        return;
    }
    // Removes the encounter ghosts and cancels through the ghost manager.
    bank.ReleaseEncounterLoads();
    loadCommands.clear();
    for (int32_t set : sets)
        loadCommands.push_back(bank.RequestEncounterLoad(set));
    loadState = 2;
}

}  // namespace Game::Ghost
