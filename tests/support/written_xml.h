// The text a script operation writes of itself: its WriteXml under a fresh
// root element, printed without indentation or line breaks. For tests that
// compare a whole written element, attributes in their order.
//
// Header-only.
#pragma once
#include <string>

#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "qmx/xml/xml_printer.h"

namespace testsupport {

template <class Operation>
std::string WrittenXml(const Operation& operation, const char* rootName)
{
    qmx::xml::CDocument out;
    operation.WriteXml(out.AppendElement(rootName));
    qmx::xml::CPrinter printer("", "");
    if (!out.Accept(&printer))
        return std::string();
    return std::string(printer.GetText(), printer.GetLength());
}

}  // namespace testsupport
