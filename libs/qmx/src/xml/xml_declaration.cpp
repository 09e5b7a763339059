#include "qmx/xml/xml_declaration.h"

#include <tinyxml.h>

#include <new>

namespace qmx::xml {

CDeclaration::CDeclaration(const char* version, const char* encoding, const char* standalone)
{
    void* storage = Detail::AllocateObject(sizeof(TiXmlDeclaration));
    if (storage != nullptr) {
        m_declaration = ::new (storage) TiXmlDeclaration(
            version != nullptr ? version : "", encoding != nullptr ? encoding : "",
            standalone != nullptr ? standalone : "");
    }
}

CDeclaration::~CDeclaration()
{
    if (m_declaration == nullptr)
        return;
    m_declaration->~TiXmlDeclaration();
    Detail::FreeObject(m_declaration);
}

}  // namespace qmx::xml
