#include "rtm/script/rtm_script_attributes.h"

#include "system/xml_attributes.h"

namespace Rtm {

void ReadRtmScriptFloat(const qmx::xml::CElement& element, const char* name, float* value)
{
    System::ReadXmlFloat(element, name, value);
}

void ReadRtmScriptInt(const qmx::xml::CElement& element, const char* name, int32_t* value)
{
    System::ReadXmlInt(element, name, value);
}

void ReadRtmScriptVector(const qmx::xml::CElement& element, const char* name, Math::Vector4* value)
{
    float v[4] = {value->x, value->y, value->z, value->w};
    System::ReadXmlFloats(element, name, v);
    *value = Math::Vector4{v[0], v[1], v[2], v[3]};
}

void WriteRtmScriptFloat(qmx::xml::CElement element, const char* name, float value)
{
    System::WriteXmlFixed(element, name, value);
}

void WriteRtmScriptInt(qmx::xml::CElement element, const char* name, int32_t value)
{
    element.SetAttribute(name, value);
}

void WriteRtmScriptVector3(qmx::xml::CElement element, const char* name, const Math::Vector4& value)
{
    System::WriteXmlFixed3(element, name, value.x, value.y, value.z);
}

}  // namespace Rtm
