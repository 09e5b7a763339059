// The cutscene resources of the cutscene load sets
// (System::LoadSetResourceKind): the scripts (text form), the program
// (compiled form), the load list and the motion pack.
#pragma once

namespace Rtm {

void RegisterLoadSetResources();

}  // namespace Rtm
