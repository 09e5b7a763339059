#include "game/environment/area_xml.h"

#include "qmx/xml/xml_element.h"
#include "system/xml_attributes.h"

namespace Game::AreaXml {

float ReadFloat(const qmx::xml::CElement& e, const char* name, float fallback)
{
    float value = fallback;
    System::ReadXmlFloat(e, name, &value);
    return value;
}

int32_t ReadInt(const qmx::xml::CElement& e, const char* name, int32_t fallback)
{
    int32_t value = fallback;
    System::ReadXmlInt(e, name, &value);
    return value;
}

Math::Vector4 ReadVector(const qmx::xml::CElement& e, const char* name, float w)
{
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    System::ReadXmlFloats(e, name, v);
    return Math::Vector4{v[0], v[1], v[2], w};
}

const char* ReadName(const qmx::xml::CElement& e)
{
    const char* name = e.GetAttribute("name");
    return name != nullptr ? name : e.GetAttribute("Name");
}

void WriteFixed(qmx::xml::CElement& e, const char* name, float value) { System::WriteXmlFixed(e, name, value); }

void WriteVector3(qmx::xml::CElement& e, const char* name, const Math::Vector4& v)
{
    System::WriteXmlFixed3(e, name, v.x, v.y, v.z);
}

}  // namespace Game::AreaXml
