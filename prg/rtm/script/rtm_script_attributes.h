// Reading and writing the attributes of script operations. Reads follow
// scanf: "%f", "%d" and "%f %f %f %f"; a text that does not parse leaves
// the value as it stood, and a vector text with fewer numbers sets only
// the leading components. Writes print "%f", "%d" or "%f %f %f" (x, y, z;
// the fourth component is never written) into a buffer that holds three
// of the widest floats, so even +-3.4e38 is written whole.
//
// Thread rules: pure functions on the caller's element.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmx/xml/xml_element.h"

namespace Rtm {

// Three "%f" numbers of +-3.4e38 (47 characters each) with blanks and NUL.
constexpr int32_t kRtmScriptNumberText = 160;

void ReadRtmScriptFloat(const qmx::xml::CElement& element, const char* name, float* value);
void ReadRtmScriptInt(const qmx::xml::CElement& element, const char* name, int32_t* value);
void ReadRtmScriptVector(const qmx::xml::CElement& element, const char* name, Math::Vector4* value);

void WriteRtmScriptFloat(qmx::xml::CElement element, const char* name, float value);
void WriteRtmScriptInt(qmx::xml::CElement element, const char* name, int32_t value);
void WriteRtmScriptVector3(qmx::xml::CElement element, const char* name, const Math::Vector4& value);

}  // namespace Rtm
