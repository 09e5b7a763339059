// The engine's x31 name hash: shader slots, shader classes, mesh shader names
// and post-effect names are all looked up by it. The layout system's name
// hash is a different function (it has no leading c0 term).
#pragma once
#include <cstdint>

namespace qmgl {

// h = text[0] + sum of text[i] * 31^(i + 1), over signed 8-bit characters,
// in 32-bit wrap-around arithmetic. The sum stops after the terminating 0 or
// after `count` characters, whichever comes first. Null text hashes to 0.
uint32_t HashName(const char* text, uint32_t count);

// The same hash under the name the model code uses.
inline uint32_t HashNameX31(const char* text, uint32_t count)
{
    return HashName(text, count);
}

}  // namespace qmgl
