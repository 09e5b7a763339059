#include "qmx/xml/xml_printer.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace qmx::xml {
namespace {

// The first text buffer; it doubles as needed.
constexpr uint64_t kInitialCapacity = 256;

// The element holds exactly one child, a plain (not CDATA) text: printed on
// one line as "<a>text</a>".
bool HoldsOnlyText(const TiXmlElement& element)
{
    const TiXmlNode* first = element.FirstChild();
    const TiXmlText* text = first != nullptr ? first->ToText() : nullptr;
    return text != nullptr && first == element.LastChild() && !text->CDATA();
}

// TinyXML's escaping, except that every '&' is escaped: TinyXML passes a
// value's "&#x..." through as it stands, so a value holding that text read
// back as another character, or as a reference running across markup.
void Encode(const std::string& value, std::string* out)
{
    for (const char c : value) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '&') {
            *out += "&amp;";
        } else if (c == '<') {
            *out += "&lt;";
        } else if (c == '>') {
            *out += "&gt;";
        } else if (c == '"') {
            *out += "&quot;";
        } else if (c == '\'') {
            *out += "&apos;";
        } else if (u < 32) {
            constexpr char kHex[] = "0123456789ABCDEF";
            const char reference[] = {'&', '#', 'x', kHex[u >> 4], kHex[u & 15], ';', 0};
            *out += reference;
        } else {
            *out += c;
        }
    }
}

// name="value", or name='value' when the value holds a double quote, as
// TinyXML prints attributes.
void EncodeAttribute(const char* name, const std::string& value, std::string* out)
{
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    Encode(name, out);
    *out += '=';
    *out += quote;
    Encode(value, out);
    *out += quote;
}

// The declaration with its values escaped: TinyXML prints them raw, so a
// quote, a '>' or a 0 from a reference broke the printed text.
void EncodeDeclaration(const TiXmlDeclaration& declaration, std::string* out)
{
    *out += "<?xml ";
    const char* const names[] = {"version", "encoding", "standalone"};
    const char* const values[] = {declaration.Version(), declaration.Encoding(),
                                  declaration.Standalone()};
    for (int i = 0; i < 3; ++i) {
        if (values[i][0] == 0)
            continue;
        EncodeAttribute(names[i], values[i], out);
        *out += ' ';
    }
    *out += "?>";
}

}  // namespace

CPrinter::CPrinter(const char* indent, const char* lineBreak)
{
    const char* indentText = indent != nullptr ? indent : "";
    const char* breakText = lineBreak != nullptr ? lineBreak : "";
    const size_t indentLength = std::strlen(indentText);
    const size_t breakLength = std::strlen(breakText);
    char* block = static_cast<char*>(Detail::AllocateObject(indentLength + breakLength + 2));
    if (block == nullptr)
        return;
    std::memcpy(block, indentText, indentLength + 1);
    std::memcpy(block + indentLength + 1, breakText, breakLength + 1);
    m_indent = block;
    m_lineBreak = block + indentLength + 1;
}

CPrinter::~CPrinter()
{
    Detail::FreeObject(m_text);
    Detail::FreeObject(m_indent);
}

bool CPrinter::Reserve(uint64_t capacity)
{
    if (capacity <= m_capacity)
        return true;
    uint64_t grown = m_capacity > 0 ? m_capacity : kInitialCapacity;
    while (grown < capacity)
        grown *= 2;
    char* text = static_cast<char*>(Detail::AllocateObject(grown));
    if (text == nullptr)
        return false;
    if (m_text != nullptr)
        std::memcpy(text, m_text, m_length + 1);
    Detail::FreeObject(m_text);
    m_text = text;
    m_capacity = grown;
    return true;
}

bool CPrinter::Append(const char* text, uint64_t length)
{
    if (!Reserve(m_length + length + 1))
        return false;
    std::memcpy(m_text + m_length, text, length);
    m_length += length;
    m_text[m_length] = '\0';
    return true;
}

bool CPrinter::Append(const char* text)
{
    return Append(text, std::strlen(text));
}

bool CPrinter::Print(const TiXmlNode* root)
{
    m_length = 0;
    if (m_text != nullptr)
        m_text[0] = '\0';
    if (m_indent == nullptr || root == nullptr || !Reserve(1))
        return false;
    m_text[0] = '\0';

    bool ok = true;
    int depth = 0;
    bool simpleText = false;  // inside an element printed on one line
    std::string scratch;
    const bool indents = m_indent[0] != '\0';
    auto indent = [&](int levels) {
        for (int i = 0; indents && i < levels; ++i)
            ok = ok && Append(m_indent);
    };
    auto lineBreak = [&] { ok = ok && Append(m_lineBreak); };

    // A walk through the parent and sibling links: no recursion, so the
    // depth of the tree does not matter.
    const TiXmlNode* node = root->FirstChild();
    while (node != nullptr && ok) {
        if (const TiXmlElement* element = node->ToElement()) {
            indent(depth);
            ok = ok && Append("<") && Append(element->Value());
            for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
                scratch.clear();
                EncodeAttribute(a->Name(), a->ValueStr(), &scratch);
                ok = ok && Append(" ") && Append(scratch.data(), scratch.size());
            }
            if (element->FirstChild() == nullptr) {
                ok = ok && Append(" />");
                lineBreak();
            } else {
                ok = ok && Append(">");
                simpleText = HoldsOnlyText(*element);
                if (!simpleText)
                    lineBreak();
                ++depth;
                node = element->FirstChild();
                continue;
            }
        } else if (const TiXmlText* text = node->ToText()) {
            if (text->CDATA()) {
                indent(depth);
                ok = ok && Append("<![CDATA[") && Append(text->Value()) && Append("]]>");
                lineBreak();
            } else {
                scratch.clear();
                Encode(text->ValueTStr(), &scratch);
                if (!simpleText)
                    indent(depth);
                ok = ok && Append(scratch.data(), scratch.size());
                if (!simpleText)
                    lineBreak();
            }
        } else if (const TiXmlComment* comment = node->ToComment()) {
            indent(depth);
            ok = ok && Append("<!--") && Append(comment->Value()) && Append("-->");
            lineBreak();
        } else if (const TiXmlDeclaration* declaration = node->ToDeclaration()) {
            scratch.clear();
            EncodeDeclaration(*declaration, &scratch);
            indent(depth);
            ok = ok && Append(scratch.data(), scratch.size());
            lineBreak();
        } else if (const TiXmlUnknown* unknown = node->ToUnknown()) {
            indent(depth);
            ok = ok && Append("<") && Append(unknown->Value()) && Append(">");
            lineBreak();
        }
        // Up past every finished element, closing each; the walk ends when
        // it climbs back to the root.
        bool finished = false;
        while (node->NextSibling() == nullptr) {
            node = node->Parent();
            if (node == root) {
                finished = true;
                break;
            }
            --depth;
            if (simpleText)
                simpleText = false;
            else
                indent(depth);
            ok = ok && Append("</") && Append(node->Value()) && Append(">");
            lineBreak();
        }
        if (finished)
            break;
        node = node->NextSibling();
    }
    if (!ok) {
        m_length = 0;
        m_text[0] = '\0';
    }
    return ok;
}

}  // namespace qmx::xml
