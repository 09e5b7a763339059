// The character-type rules the photo-mode characters share: the companion's
// type folded to the type its poses are filed under, the group of types
// that never load together, the types whose poses hold no props and the
// costume part types that are items; the load-set lists they collect.
//
// Thread rules: pure functions; any thread.
#pragma once
#include <cstdint>
#include <vector>

namespace Game::PhotoMode {

struct PoseEntry;

// 17 and 19 -> 1, 18 and 21 -> 3, 20 -> 2, 22 -> 6, 23 -> 10; others unchanged.
int32_t FoldCompanionType(int32_t type);
// Types 30-34: never in the bank together.
bool IsExclusiveGroupType(int32_t type);
// Types whose pose rows never get props: those with extra load sets.
bool IsPropFreeType(int32_t type);
// Appends the extra load sets a type needs beside its character load set.
void AddExtraLoadSets(int32_t type, std::vector<int32_t>& list);
// Appends a load set (0 and above) that the list does not hold yet.
void AddUniqueLoadSet(std::vector<int32_t>& list, int32_t id);
// The load sets of a pose row's props that are not loaded yet (none for a
// row without props or of a type that never gets them).
void AddPropLoadSets(const PoseEntry& row, std::vector<int32_t>& list);

}  // namespace Game::PhotoMode
