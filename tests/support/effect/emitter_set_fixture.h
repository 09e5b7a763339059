// A whole emitter-set component block built byte by byte.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

// One generator (rate mode 1, rate 30 per second), one spawner (one
// particle per birth) and one type-0 emitter, each naming the next by
// offset: 1/60 s updates give births 0, 1, 0, 1 ... Each particle is a white
// camera sprite of one unit, born at the generator's origin.
std::vector<uint8_t> BuildOneOfEachEmitterSetBlock();

}  // namespace testsupport
