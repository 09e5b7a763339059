#include "xml_tree.h"

#include <tinyxml.h>

namespace qmx::xml::Detail {
namespace {

// A copy of one node without its children.
TiXmlNode* CopyNode(const TiXmlNode* source)
{
    const TiXmlElement* element = source->ToElement();
    if (element == nullptr)
        return source->Clone();  // text, comment, declaration, unknown: leaves
    TiXmlElement* copy = new TiXmlElement(element->Value());
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
        copy->SetAttribute(a->Name(), a->Value());
    return copy;
}

}  // namespace

TiXmlNode* CopyTree(const TiXmlNode* source)
{
    TiXmlNode* root = CopyNode(source);
    if (root == nullptr)
        return nullptr;
    // Pre-order walk of the source with `copy` at the matching node.
    const TiXmlNode* node = source;
    TiXmlNode* copy = root;
    for (;;) {
        if (const TiXmlNode* child = node->FirstChild()) {
            node = child;
            copy = copy->LinkEndChild(CopyNode(child));
            continue;
        }
        while (node != source && node->NextSibling() == nullptr) {
            node = node->Parent();
            copy = copy->Parent();
        }
        if (node == source)
            return root;
        node = node->NextSibling();
        copy = copy->Parent()->LinkEndChild(CopyNode(node));
    }
}

void DestroyChildren(TiXmlNode* root)
{
    // Always delete a leaf: TinyXML's delete then has nothing to recurse on.
    TiXmlNode* node = root;
    for (;;) {
        if (TiXmlNode* last = node->LastChild()) {
            node = last;
            continue;
        }
        if (node == root)
            return;
        TiXmlNode* parent = node->Parent();
        parent->RemoveChild(node);
        node = parent;
    }
}

}  // namespace qmx::xml::Detail
