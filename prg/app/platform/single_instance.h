// The game runs once per user: the first process takes the single-instance
// lock, a second one finds it taken and ends before it opens a window. The
// lock is taken on the main thread at start and given back by the
// application object's destructor on the render thread; the OS drops it if
// the process dies first.
#pragma once

namespace Game {

// The lock's name.
constexpr const char* kSingleInstanceName = "MORROWVANE_QRVN";

enum class SingleInstanceState {
    Owned,           // this process is the one instance
    AlreadyRunning,  // another process of this user runs the game
    Failed,          // the lock could not be made at all
};

// Takes the lock (in the user's runtime folder). Owned also when this
// process holds it already.
SingleInstanceState CreateSingleInstanceMutex();

// Gives the lock back; harmless when it is not held. Any thread.
void CloseSingleInstanceMutex();

bool OwnsSingleInstanceMutex();

}  // namespace Game
