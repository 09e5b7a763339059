#include "game/buddy/buddy_work.h"

namespace Game::Buddy {
namespace {

BuddyWork* g_buddyWork = nullptr;

}  // namespace

BuddyWork* GetBuddyWork() { return g_buddyWork; }

void SetBuddyWork(BuddyWork* work) { g_buddyWork = work; }

}  // namespace Game::Buddy
