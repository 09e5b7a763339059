// The engine's x31 name hash: shader slots, shader classes, mesh shader names
// and post-effect names are all looked up by it. The layout system's name
// hash is a different function (it has no leading c0 term). The x27 hash
// below names shader accessories and their attributes; none of the three
// stands in for another.
#pragma once
#include <cstdint>

namespace qmgl {

// h = text[0] + sum of text[i] * 31^(i + 1), over signed 8-bit characters,
// in 32-bit wrap-around arithmetic. The sum stops after the terminating 0 or
// after `count` characters, whichever comes first. Null text hashes to 0.
uint32_t HashName(const char* text, uint32_t count);

// With count > 0 and a leading '@', the rest of the text read as a
// hexadecimal number ("@1F" -> 31); otherwise HashName.
uint32_t HashNameOrHex(const char* text, uint32_t count);

// The same hash under the name the model code uses.
inline uint32_t HashNameX31(const char* text, uint32_t count)
{
    return HashName(text, count);
}

// h = h * 27 + c over the signed 8-bit characters up to the terminating 0,
// in 32-bit wrap-around arithmetic ("a" -> 97, "ab" -> 2717). The empty name
// and null text hash to 0. Accessory creators, accessory entries and their
// attributes are named by it.
uint32_t HashNameX27(const char* text);

}  // namespace qmgl
