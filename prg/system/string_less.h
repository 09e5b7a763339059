// System::StringLess: the order of the game's string-keyed tables.
#pragma once
#include <string_view>

namespace System {

// Bytewise (unsigned) comparison over the shorter length; when that much is
// equal, the shorter string comes first.
bool StringLess(std::string_view a, std::string_view b);

}  // namespace System
