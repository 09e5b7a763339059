// Time limits shared by every behaviour tree's act and move requests.
#pragma once

namespace Act {

// An act or move time limit that never runs out: the largest float.
constexpr float kNoTimeLimit = 3.4028235e38f;

}  // namespace Act
