#include "rtm/script/rtm_script_attributes.h"

#include <cstdio>

namespace Rtm {

void ReadRtmScriptFloat(const qmx::xml::CElement& element, const char* name, float* value)
{
    if (const char* text = element.GetAttribute(name); text != nullptr)
        std::sscanf(text, "%f", value);
}

void ReadRtmScriptInt(const qmx::xml::CElement& element, const char* name, int32_t* value)
{
    if (const char* text = element.GetAttribute(name); text != nullptr)
        std::sscanf(text, "%d", value);
}

void ReadRtmScriptVector(const qmx::xml::CElement& element, const char* name, Math::Vector4* value)
{
    if (const char* text = element.GetAttribute(name); text != nullptr)
        std::sscanf(text, "%f %f %f %f", &value->x, &value->y, &value->z, &value->w);
}

void WriteRtmScriptFloat(qmx::xml::CElement element, const char* name, float value)
{
    char text[kRtmScriptNumberText];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    element.SetAttribute(name, text);
}

void WriteRtmScriptInt(qmx::xml::CElement element, const char* name, int32_t value)
{
    char text[kRtmScriptNumberText];
    std::snprintf(text, sizeof text, "%d", value);
    element.SetAttribute(name, text);
}

void WriteRtmScriptVector3(qmx::xml::CElement element, const char* name, const Math::Vector4& value)
{
    // A 64-byte buffer would overflow for large components: this one holds three.
    char text[kRtmScriptNumberText];
    std::snprintf(text, sizeof text, "%f %f %f", static_cast<double>(value.x), static_cast<double>(value.y),
                  static_cast<double>(value.z));
    element.SetAttribute(name, text);
}

}  // namespace Rtm
