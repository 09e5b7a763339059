// What the boot scene still waits for, read from the services it polls (the
// step it stands in, the system data it requested, the start-up logo), so
// that a walk whose bound runs out in the boot names the part that never
// came instead of only the scene.
//
// Thread rules: the thread that runs the update passes, between passes.
#pragma once
#include <string>
#include <vector>

namespace Game {
class BootScene;
}

namespace testsupport {

// One line per part the boot waits for, in the order it polls them; empty
// once nothing holds it (it hands over on its next pass).
std::vector<std::string> BootWaits(const Game::BootScene& boot);
// The same joined by "; ".
std::string DescribeBootWaits(const Game::BootScene& boot);

}  // namespace testsupport
