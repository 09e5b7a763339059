#include "game/environment/area_xml.h"

#include <cstdio>

#include "qmx/xml/xml_element.h"

namespace Game::AreaXml {

float ReadFloat(const qmx::xml::CElement& e, const char* name, float fallback)
{
    const char* text = e.GetAttribute(name);
    float value = fallback;
    if (text == nullptr || std::sscanf(text, "%f", &value) != 1)
        return fallback;
    return value;
}

int32_t ReadInt(const qmx::xml::CElement& e, const char* name, int32_t fallback)
{
    const char* text = e.GetAttribute(name);
    int value = fallback;
    if (text == nullptr || std::sscanf(text, "%d", &value) != 1)
        return fallback;
    return value;
}

Math::Vector4 ReadVector(const qmx::xml::CElement& e, const char* name, float w)
{
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (const char* text = e.GetAttribute(name))
        std::sscanf(text, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
    return Math::Vector4{v[0], v[1], v[2], w};
}

const char* ReadName(const qmx::xml::CElement& e)
{
    const char* name = e.GetAttribute("name");
    return name != nullptr ? name : e.GetAttribute("Name");
}

void WriteFixed(qmx::xml::CElement& e, const char* name, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    e.SetAttribute(name, text);
}

void WriteVector3(qmx::xml::CElement& e, const char* name, const Math::Vector4& v)
{
    char text[160];
    std::snprintf(text, sizeof text, "%f %f %f", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    e.SetAttribute(name, text);
}

}  // namespace Game::AreaXml
