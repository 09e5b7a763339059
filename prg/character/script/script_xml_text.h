// The printed form both script resources write: the declaration, a root
// with "version" 1.0 and "platform" PlatformA, the global list's element
// first when it holds operations, then one list element per named list in
// key order, each holding its operations' own elements; four blanks of
// indent and "\n" line ends. `Lists` maps a name to a list of operations
// with WriteXml(qmx::xml::CElement) const; `global` may be null.
//
// Thread rules: reads the lists only.
#pragma once
#include <vector>

#include "qmx/xml/xml_declaration.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "qmx/xml/xml_printer.h"

namespace Animation {

template <class List, class Lists>
bool PrintScriptXml(const char* rootName, const char* listName, const List* global, const Lists& lists,
                    std::vector<char>* text)
{
    qmx::xml::CDocument document;
    if (!document.IsUsable())
        return false;
    qmx::xml::CDeclaration declaration("1.0", "UTF-8", "yes");
    document.AppendDeclaration(declaration);
    qmx::xml::CElement root = document.AppendElement(rootName);
    root.SetAttribute("version", "1.0");
    root.SetAttribute("platform", "PlatformA");
    if (global != nullptr && !global->empty()) {
        qmx::xml::CElement element = root.AppendElement("GrobalOperate");
        for (const auto* operation : *global)
            operation->WriteXml(element);
    }
    for (const auto& named : lists) {
        qmx::xml::CElement element = root.AppendElement(listName);
        element.SetAttribute("Name", named.first.c_str());
        for (const auto* operation : named.second)
            operation->WriteXml(element);
    }
    qmx::xml::CPrinter printer("    ", "\n");
    if (!document.Accept(&printer))
        return false;
    text->assign(printer.GetText(), printer.GetText() + printer.GetLength());
    return true;
}

}  // namespace Animation
