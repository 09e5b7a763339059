#include "system/bank_operations.h"

namespace Game {

void UpdateAllBanks()
{
}

void ReleaseAllBanksNow()
{
}

}  // namespace Game
