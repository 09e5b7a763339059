// A new game's block handed to the installed save owners. A test that loads
// a save file through the game's owners (the canary block registers every
// ghost and obtains every collection item) gives the game a new game's
// state back with it before the owners go.
//
// Header-only, for the game's test program.
#pragma once
#include <cstdint>
#include <vector>

#include "system/save/save_image.h"
#include "system/save/save_owners.h"

namespace testsupport {

inline void DistributeNewGameData()
{
    std::vector<uint8_t> block(System::kGameDataSize, 0);
    System::ConstructGameData(block.data());
    System::DistributeGameData(block.data());
}

// Does it when the scope ends; declared after the owners' installation.
struct NewGameDataOnExit {
    NewGameDataOnExit() = default;
    NewGameDataOnExit(const NewGameDataOnExit&) = delete;
    NewGameDataOnExit& operator=(const NewGameDataOnExit&) = delete;
    ~NewGameDataOnExit() { DistributeNewGameData(); }
};

}  // namespace testsupport
