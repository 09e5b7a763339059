#include "system/xml_attributes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "qmx/xml/xml_element.h"

namespace System {

bool ScanXmlFloat(const char* text, float* value, const char** end)
{
    if (text == nullptr)
        return false;
    char* stop = nullptr;
    errno = 0;
    const float parsed = std::strtof(text, &stop);
    if (stop == text)
        return false;
    if (end != nullptr)
        *end = stop;
    // An overflow would be +-HUGE_VAL; keep the value instead (an underflow
    // is the nearest float and stands).
    if (errno == ERANGE && std::isinf(parsed))
        return false;
    *value = parsed;
    return true;
}

bool ScanXmlInt(const char* text, int32_t* value)
{
    if (text == nullptr)
        return false;
    char* stop = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &stop, 10);
    // "%d" into an int is undefined past its range: keep the value instead.
    if (stop == text || errno == ERANGE || parsed < std::numeric_limits<int32_t>::min() ||
        parsed > std::numeric_limits<int32_t>::max())
        return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

bool ReadXmlFloat(const qmx::xml::CElement& element, const char* name, float* value)
{
    return ScanXmlFloat(element.GetAttribute(name), value);
}

bool ReadXmlInt(const qmx::xml::CElement& element, const char* name, int32_t* value)
{
    return ScanXmlInt(element.GetAttribute(name), value);
}

int32_t ReadXmlFloats(const qmx::xml::CElement& element, const char* name, float values[4])
{
    constexpr int32_t kComponents = 4;
    const char* text = element.GetAttribute(name);
    int32_t count = 0;
    while (text != nullptr && count < kComponents) {
        const char* end = nullptr;
        if (!ScanXmlFloat(text, &values[count], &end))
            break;
        ++count;
        text = end;
    }
    return count;
}

void WriteXmlFixed(qmx::xml::CElement element, const char* name, float value)
{
    char text[kXmlNumberText];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    element.SetAttribute(name, text);
}

void WriteXmlFixed3(qmx::xml::CElement element, const char* name, float x, float y, float z)
{
    char text[kXmlNumberText];
    std::snprintf(text, sizeof text, "%f %f %f", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    element.SetAttribute(name, text);
}

}  // namespace System
