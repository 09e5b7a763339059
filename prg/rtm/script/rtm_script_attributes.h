// Reading and writing the attributes of script operations, through the
// shared number attributes (system/xml_attributes.h). Reads scan "%f",
// "%d" and up to four numbers; a text that does not scan or a number out
// of range leaves the value as it stood, and a vector text with fewer
// numbers sets only the leading components. Writes print "%f", "%d" or
// "%f %f %f" (x, y, z; the fourth component is never written).
//
// Thread rules: pure functions on the caller's element.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmx/xml/xml_element.h"

namespace Rtm {

void ReadRtmScriptFloat(const qmx::xml::CElement& element, const char* name, float* value);
void ReadRtmScriptInt(const qmx::xml::CElement& element, const char* name, int32_t* value);
void ReadRtmScriptVector(const qmx::xml::CElement& element, const char* name, Math::Vector4* value);

void WriteRtmScriptFloat(qmx::xml::CElement element, const char* name, float value);
void WriteRtmScriptInt(qmx::xml::CElement element, const char* name, int32_t value);
void WriteRtmScriptVector3(qmx::xml::CElement element, const char* name, const Math::Vector4& value);

}  // namespace Rtm
