#include "qmx/xml/xml_element.h"

#include <tinyxml.h>

#include <cstdio>
#include <new>

#include "xml_tree.h"

namespace qmx::xml {
namespace {

// Room for any "%d" or "%g" text.
constexpr size_t kNumberTextSize = 64;

}  // namespace

const char* CElement::GetName() const
{
    return m_element != nullptr ? m_element->Value() : nullptr;
}

const char* CElement::GetAttribute(const char* name) const
{
    return m_element != nullptr && name != nullptr ? m_element->Attribute(name) : nullptr;
}

CElement CElement::FirstChildElement(const char* name) const
{
    if (m_element == nullptr)
        return CElement();
    return CElement(name != nullptr ? m_element->FirstChildElement(name) : m_element->FirstChildElement());
}

CElement CElement::NextSiblingElement(const char* name) const
{
    if (m_element == nullptr)
        return CElement();
    return CElement(name != nullptr ? m_element->NextSiblingElement(name) : m_element->NextSiblingElement());
}

void CElement::SetAttribute(const char* name, const char* value)
{
    if (m_element != nullptr && name != nullptr && value != nullptr)
        m_element->SetAttribute(name, value);
}

void CElement::SetAttribute(const char* name, int32_t value)
{
    char text[kNumberTextSize];
    std::snprintf(text, sizeof(text), "%d", value);
    SetAttribute(name, text);
}

void CElement::SetAttributeFloat(const char* name, double value)
{
    char text[kNumberTextSize];
    std::snprintf(text, sizeof(text), "%g", value);
    SetAttribute(name, text);
}

CElement CElement::AppendCopy(const CElement& child)
{
    if (m_element == nullptr || child.m_element == nullptr)
        return CElement();
    TiXmlNode* copy = m_element->LinkEndChild(Detail::CopyTree(child.m_element));
    return CElement(copy != nullptr ? copy->ToElement() : nullptr);
}

CElement CElement::AppendElement(const char* name)
{
    if (m_element == nullptr || name == nullptr)
        return CElement();
    TiXmlNode* element = m_element->LinkEndChild(new TiXmlElement(name));
    return CElement(element != nullptr ? element->ToElement() : nullptr);
}

CStandaloneElement::CStandaloneElement(const char* name)
{
    void* storage = Detail::AllocateObject(sizeof(TiXmlElement));
    if (storage != nullptr)
        m_element = ::new (storage) TiXmlElement(name != nullptr ? name : "");
}

CStandaloneElement::~CStandaloneElement()
{
    if (m_element == nullptr)
        return;
    // The element sits in the layer's memory; its descendants are TinyXML's.
    Detail::DestroyChildren(m_element);
    m_element->~TiXmlElement();
    Detail::FreeObject(m_element);
}

}  // namespace qmx::xml
