// qmx::xml::CDeclaration: the "<?xml ... ?>" node of a document, built from
// its version, encoding and standalone texts (an empty text leaves that
// field out). Appending it to a document appends a copy.
#pragma once

#include "qmx/xml/xml_object_memory.h"

class TiXmlDeclaration;

namespace qmx::xml {

class CDeclaration : public Detail::CObject {
public:
    CDeclaration(const char* version, const char* encoding, const char* standalone);
    ~CDeclaration();
    CDeclaration(const CDeclaration&) = delete;
    CDeclaration& operator=(const CDeclaration&) = delete;

    // Null only when the layer's memory was exhausted.
    const TiXmlDeclaration* GetNode() const { return m_declaration; }

private:
    TiXmlDeclaration* m_declaration = nullptr;
};

}  // namespace qmx::xml
