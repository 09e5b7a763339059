// qmx::xml::CPrinter: renders a document as one text, with a chosen indent
// (repeated once per level) and line break. Give it to CDocument::Accept;
// afterwards it holds the text and its length. Printing again replaces the
// text. The output is the one TinyXML's own printer gives (empty elements as
// "<a />", an element holding only text on one line), so texts round-trip
// through the parser.
#pragma once
#include <cstdint>

#include "qmx/xml/xml_object_memory.h"

class TiXmlNode;

namespace qmx::xml {

class CPrinter : public Detail::CObject {
public:
    CPrinter(const char* indent, const char* lineBreak);
    ~CPrinter();
    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;

    // The printed text, zero-terminated; "" before printing.
    const char* GetText() const { return m_text != nullptr ? m_text : ""; }
    uint64_t GetLength() const { return m_length; }

    // Prints the children of `root` (a document) in order; false when the
    // layer's memory was exhausted (the text is then empty).
    bool Print(const TiXmlNode* root);

private:
    bool Append(const char* text, uint64_t length);
    bool Append(const char* text);
    bool Reserve(uint64_t capacity);

    char* m_indent = nullptr;     // the indent and line-break texts, copied
    char* m_lineBreak = nullptr;  // into one block of the layer's memory
    char* m_text = nullptr;
    uint64_t m_length = 0;
    uint64_t m_capacity = 0;
};

}  // namespace qmx::xml
