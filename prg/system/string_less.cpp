#include "system/string_less.h"

#include <algorithm>
#include <cstring>

namespace System {

bool StringLess(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    const int order = common > 0 ? std::memcmp(a.data(), b.data(), common) : 0;
    return order != 0 ? order < 0 : a.size() < b.size();
}

}  // namespace System
