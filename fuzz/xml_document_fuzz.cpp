// The XML layer as the game uses it: parse, walk every element through the
// navigation calls, copy the tree, print it and read the print back. An
// accepted text's print must parse again, and a second round must print the
// same text (the first round may still drop spaces that references put at
// the ends of a text, which the reader trims).
#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "qmx/xml/xml_printer.h"

namespace {

using qmx::xml::CDocument;
using qmx::xml::CElement;

using fuzz::Check;

std::string Print(const CDocument& document)
{
    qmx::xml::CPrinter printer("", "");
    Check(document.Accept(&printer));
    Check(printer.GetLength() == std::strlen(printer.GetText()));
    return std::string(printer.GetText(), printer.GetLength());
}

// Visits every element without recursion and checks what navigation answers.
int CountElements(const CDocument& document)
{
    int count = 0;
    std::vector<CElement> pending;
    for (CElement root = document.FirstChildElement(); root; root = root.NextSiblingElement())
        pending.push_back(root);
    while (!pending.empty()) {
        const CElement element = pending.back();
        pending.pop_back();
        ++count;
        const char* name = element.GetName();
        Check(name != nullptr);
        // The first attribute of each name is the one a lookup finds.
        for (const TiXmlAttribute* a = element.GetNode()->FirstAttribute(); a != nullptr; a = a->Next()) {
            const char* found = element.GetAttribute(a->Name());
            Check(found != nullptr);
        }
        Check(element.GetAttribute("\x01") == nullptr);
        for (CElement child = element.FirstChildElement(); child; child = child.NextSiblingElement())
            pending.push_back(child);
        // A lookup by name finds a child of that name.
        const CElement first = element.FirstChildElement();
        if (first)
            Check(static_cast<bool>(element.FirstChildElement(first.GetName())));
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CDocument document;
    if (!document.Parse(text.c_str())) {
        Check(!document.FirstChildElement());
        return 0;
    }
    const int elements = CountElements(document);

    CDocument copy;
    for (CElement root = document.FirstChildElement(); root; root = root.NextSiblingElement())
        Check(static_cast<bool>(copy.AppendCopy(root)));
    Check(CountElements(copy) == elements);

    const std::string printed = Print(document);
    CDocument again;
    Check(again.Parse(printed.c_str()));
    Check(CountElements(again) == elements);
    const std::string second = Print(again);
    CDocument third;
    Check(third.Parse(second.c_str()));
    Check(Print(third) == second);
    return 0;
}
