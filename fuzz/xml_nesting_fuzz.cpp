// Checks the nesting guard in front of TinyXML against TinyXML itself:
// whenever the guard accepts a text, the tree the parser builds from it is
// no deeper than the guard's limit. The limit is small so that the fuzzer
// reaches it; the tree is walked without recursion, and is measured whether
// or not the parse failed (a failed parse keeps the nodes it linked).
#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "qmx/src/xml/xml_nesting_scan.h"

namespace {

constexpr int kLimit = 8;  // small enough for the fuzzer to build past it

int ElementDepth(const TiXmlNode* root)
{
    int deepest = 0;
    int depth = 0;  // elements open above `node`
    const TiXmlNode* node = root->FirstChild();
    while (node != nullptr) {
        const int here = depth + (node->ToElement() != nullptr ? 1 : 0);
        if (here > deepest)
            deepest = here;
        if (node->FirstChild() != nullptr) {
            depth = here;
            node = node->FirstChild();
            continue;
        }
        // Up until a node with a next sibling, leaving the elements passed.
        while (node != root && node->NextSibling() == nullptr) {
            node = node->Parent();
            if (node->ToElement() != nullptr)
                --depth;
        }
        node = node != root ? node->NextSibling() : nullptr;
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!qmx::xml::Detail::IsNestingWithin(text.c_str(), kLimit))
        return 0;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (ElementDepth(&document) > kLimit)
        std::abort();
    return 0;
}
