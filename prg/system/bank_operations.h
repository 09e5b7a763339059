// The operations over all ten banks that the application runs: their update
// once per update step, and their release at shutdown. Until the banks exist
// there is nothing to update or release.
//
// Thread rules: UpdateAllBanks on the update thread; ReleaseAllBanksNow on
// the render thread after the update thread has ended.
#pragma once

namespace Game {

void UpdateAllBanks();
void ReleaseAllBanksNow();

}  // namespace Game
