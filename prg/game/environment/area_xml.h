// What the environment-area files (".lad", ".wad") share in reading and
// writing: numbers scanned with the C library (a value that does not scan
// keeps the fallback), vectors of up to four numbers with a fixed fourth
// component, and the "%f" forms the writers use.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmx::xml {
class CElement;
}

namespace Game::AreaXml {

float ReadFloat(const qmx::xml::CElement& e, const char* name, float fallback);
int32_t ReadInt(const qmx::xml::CElement& e, const char* name, int32_t fallback);
// Up to four numbers (absent ones 0); the fourth component is always `w`.
Math::Vector4 ReadVector(const qmx::xml::CElement& e, const char* name, float w);
// "name", else "Name"; null without either.
const char* ReadName(const qmx::xml::CElement& e);

void WriteFixed(qmx::xml::CElement& e, const char* name, float value);
void WriteVector3(qmx::xml::CElement& e, const char* name, const Math::Vector4& v);

}  // namespace Game::AreaXml
