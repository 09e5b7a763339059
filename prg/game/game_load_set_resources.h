// The game world's load-set resources (System::LoadSetResourceKind): route
// search data, the light, wind and rain areas, and a stage's object data
// and model package.
#pragma once

namespace Game {

void RegisterLoadSetResources();

}  // namespace Game
