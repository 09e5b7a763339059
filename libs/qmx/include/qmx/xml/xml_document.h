// qmx::xml::CDocument: an XML document over TinyXML's document model, for
// reading the game's XML data files and writing its XML outputs.
//
// Reading: Parse a zero-terminated text, then walk it with
// FirstChildElement and the CElement functions. A text that does not parse
// leaves the document without elements; nothing is reported beyond Parse's
// result. Texts whose elements nest deeper than kMaximumDepth are refused
// the same way, so that parsing never exhausts a thread's stack.
// Texts are read byte by byte: UTF-8 passes through unchanged.
//
// Writing: append a declaration and elements (AppendElement builds in
// place, AppendCopy copies an element from elsewhere), then Accept a
// CPrinter. Trees built this way may be of any depth: the layer's own
// copying, printing and teardown do not recurse.
//
// Thread rules: one thread at a time per document.
#pragma once

#include "qmx/xml/xml_element.h"
#include "qmx/xml/xml_object_memory.h"

class TiXmlDocument;

namespace qmx::xml {

class CDeclaration;
class CPrinter;

class CDocument : public Detail::CObject {
public:
    // The deepest element nesting Parse accepts: the parser recurses per
    // level and may run on threads with small stacks.
    static constexpr int kMaximumDepth = 64;

    CDocument();
    ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Replaces the content with the parsed `text`. False (and an empty
    // document) when the text is null, does not parse or nests too deeply.
    bool Parse(const char* text);
    // Removes every node.
    void Clear();

    // The first element at the top (of that name when `name` is not null).
    CElement FirstChildElement(const char* name = nullptr) const;

    // Appends a copy of the declaration as the last node.
    void AppendDeclaration(const CDeclaration& declaration);
    // Appends a copy of `element` (and everything below it) at the top.
    CElement AppendCopy(const CElement& element);
    // Appends a new empty element at the top.
    CElement AppendElement(const char* name);

    // Prints the document into `printer`; false when memory ran out.
    bool Accept(CPrinter* printer) const;

    // False only when the layer's memory was exhausted at construction; such
    // a document stays empty.
    bool IsUsable() const { return m_document != nullptr; }

private:
    TiXmlDocument* m_document = nullptr;
};

}  // namespace qmx::xml
