// Tree operations of the XML layer that TinyXML itself does recursively.
// These walk the tree through its parent and sibling links instead, so that
// however deep a tree is built, copying, printing and destroying it never
// uses more stack than one level. Private to qmx::xml.
#pragma once

class TiXmlNode;

namespace qmx::xml::Detail {

// A deep copy of `source` made of TinyXML's own heap nodes (TinyXML deletes
// them when their parent goes).
TiXmlNode* CopyTree(const TiXmlNode* source);

// Deletes every descendant of `root`, leaving it childless.
void DestroyChildren(TiXmlNode* root);

}  // namespace qmx::xml::Detail
