// qmx::xml::CElement: a reference to one element of an XML tree, and
// qmx::xml::CStandaloneElement, an element of its own that is not yet part of
// any document.
//
// A CElement is a small value (a pointer): copy it freely. It stays valid
// while the tree it points into lives (its document is neither destroyed,
// cleared nor parsed again). A null CElement answers every query with null
// and ignores every change, so lookups chain without checks:
//   doc.FirstChildElement("Root").FirstChildElement("Cut").GetAttribute("Name")
//
// Thread rules: one thread at a time per tree.
#pragma once
#include <cstdint>

#include "qmx/xml/xml_object_memory.h"

class TiXmlElement;

namespace qmx::xml {

class CElement {
public:
    CElement() = default;
    explicit CElement(TiXmlElement* element) : m_element(element) {}

    explicit operator bool() const { return m_element != nullptr; }
    bool operator==(const CElement& other) const { return m_element == other.m_element; }

    // The element's name; null for a null element.
    const char* GetName() const;
    // The text of the attribute of exactly this name, or null.
    const char* GetAttribute(const char* name) const;

    // The first child element (of that name when `name` is not null).
    CElement FirstChildElement(const char* name = nullptr) const;
    // The next sibling element (of that name when `name` is not null).
    CElement NextSiblingElement(const char* name = nullptr) const;

    // Sets an attribute: a new name goes after the existing attributes, an
    // existing one has its value replaced in place.
    void SetAttribute(const char* name, const char* value);
    // The value printed with "%d".
    void SetAttribute(const char* name, int32_t value);
    // The value printed with "%g".
    void SetAttributeFloat(const char* name, double value);
    // A floating-point value goes through SetAttributeFloat, never "%d".
    void SetAttribute(const char* name, double value) = delete;

    // Appends a copy of `child` (with everything below it) as the last child
    // and returns the copy; `child` itself is not changed.
    CElement AppendCopy(const CElement& child);
    // Appends a new empty element as the last child and returns it.
    CElement AppendElement(const char* name);

    TiXmlElement* GetNode() const { return m_element; }

private:
    TiXmlElement* m_element = nullptr;
};

// An element made on its own, to be filled and then appended (as a copy)
// wherever it is needed. Owns the element and everything appended below it.
class CStandaloneElement : public Detail::CObject {
public:
    explicit CStandaloneElement(const char* name);
    ~CStandaloneElement();
    CStandaloneElement(const CStandaloneElement&) = delete;
    CStandaloneElement& operator=(const CStandaloneElement&) = delete;

    // The element; null when the layer's memory was exhausted.
    CElement Get() const { return CElement(m_element); }

private:
    TiXmlElement* m_element = nullptr;
};

}  // namespace qmx::xml
