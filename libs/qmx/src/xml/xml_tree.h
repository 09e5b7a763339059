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

// True when TinyXML, parsing `text` in its byte (legacy) mode, never nests
// elements deeper than `maximumDepth`. The text is walked by the parser's
// own rules; a construct the walk does not follow counts as too deep, so a
// text accepted here cannot take the parser deeper than the limit.
bool IsNestingWithin(const char* text, int maximumDepth);

}  // namespace qmx::xml::Detail
