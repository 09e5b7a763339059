// The guard in front of TinyXML's recursive parser (private to qmx::xml).
#pragma once

namespace qmx::xml::Detail {

// True when TinyXML, parsing `text` in its byte (legacy) mode, never nests
// elements deeper than `maximumDepth`. The text is walked by the parser's
// own rules, without recursion; a construct the parser could read otherwise
// than the walk is refused, so a text accepted here cannot take the parser
// deeper than the limit. False refuses the text.
bool IsNestingWithin(const char* text, int maximumDepth);

}  // namespace qmx::xml::Detail
