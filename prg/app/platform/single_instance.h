// The game runs once per user: the first process takes the single-instance
// lock, a second one finds it taken and ends before it opens a window,
// saying why. The lock is taken on the main thread at start and given back
// by the application object's destructor on the render thread; the OS drops
// it if the process dies first.
#pragma once
#include <string>

namespace Game {

// The lock's name.
constexpr const char* kSingleInstanceName = "MORROWVANE_QRVN";

enum class SingleInstanceState {
    Owned,           // this process is the one instance
    AlreadyRunning,  // another process of this user runs the game
    Failed,          // the lock could not be made at all
};

// Takes the lock (in the user's runtime folder). Owned also when this
// process holds it already. Otherwise `refusal`, when given, receives the
// line to print: who holds the lock and where ("another copy of the game
// (process 4242) holds the lock /run/user/1000/MORROWVANE_QRVN.lock"), or
// why it cannot be taken.
SingleInstanceState CreateSingleInstanceMutex(std::string* refusal = nullptr);

// Gives the lock back; harmless when it is not held. Any thread.
void CloseSingleInstanceMutex();

bool OwnsSingleInstanceMutex();

}  // namespace Game
