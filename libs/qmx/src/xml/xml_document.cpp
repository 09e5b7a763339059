#include "qmx/xml/xml_document.h"

#include <tinyxml.h>

#include <new>

#include "qmx/xml/xml_declaration.h"
#include "qmx/xml/xml_printer.h"
#include "xml_nesting_scan.h"
#include "xml_tree.h"

namespace qmx::xml {

CDocument::CDocument()
{
    void* storage = Detail::AllocateObject(sizeof(TiXmlDocument));
    if (storage != nullptr)
        m_document = ::new (storage) TiXmlDocument();
}

CDocument::~CDocument()
{
    if (m_document == nullptr)
        return;
    Detail::DestroyChildren(m_document);
    m_document->~TiXmlDocument();
    Detail::FreeObject(m_document);
}

bool CDocument::Parse(const char* text)
{
    if (m_document == nullptr)
        return false;
    Clear();
    if (text == nullptr || !Detail::IsNestingWithin(text, kMaximumDepth))
        return false;
    // Byte mode: TinyXML's UTF-8 mode steps over whole multi-byte sequences
    // and can read past the end of a text that ends inside one.
    m_document->Parse(text, nullptr, TIXML_ENCODING_LEGACY);
    if (m_document->Error()) {
        // A failed parse may have linked the nodes read before the error.
        Clear();
        return false;
    }
    return true;
}

void CDocument::Clear()
{
    if (m_document == nullptr)
        return;
    Detail::DestroyChildren(m_document);
    m_document->ClearError();
}

CElement CDocument::FirstChildElement(const char* name) const
{
    if (m_document == nullptr)
        return CElement();
    return CElement(name != nullptr ? m_document->FirstChildElement(name) : m_document->FirstChildElement());
}

void CDocument::AppendDeclaration(const CDeclaration& declaration)
{
    if (m_document != nullptr && declaration.GetNode() != nullptr)
        m_document->LinkEndChild(declaration.GetNode()->Clone());
}

CElement CDocument::AppendCopy(const CElement& element)
{
    if (m_document == nullptr || !element)
        return CElement();
    TiXmlNode* copy = m_document->LinkEndChild(Detail::CopyTree(element.GetNode()));
    return CElement(copy != nullptr ? copy->ToElement() : nullptr);
}

CElement CDocument::AppendElement(const char* name)
{
    if (m_document == nullptr || name == nullptr)
        return CElement();
    TiXmlNode* element = m_document->LinkEndChild(new TiXmlElement(name));
    return CElement(element != nullptr ? element->ToElement() : nullptr);
}

bool CDocument::Accept(CPrinter* printer) const
{
    return m_document != nullptr && printer != nullptr && printer->Print(m_document);
}

}  // namespace qmx::xml
