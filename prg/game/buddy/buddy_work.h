// Game::Buddy::BuddyWork: the companion's work block as far as the screens
// read it (the companion's kind, 0-7). Until the companion's work is built
// this is a stand-in: whoever owns the companion (or a test) installs the
// block; GetBuddyWork is null while there is none.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

namespace Game::Buddy {

struct BuddyWork {
    int32_t kind = 0;  // 0-7
};

BuddyWork* GetBuddyWork();
// Installs `work` (null takes it away); the caller keeps ownership.
void SetBuddyWork(BuddyWork* work);

}  // namespace Game::Buddy
