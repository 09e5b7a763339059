// The guard in front of TinyXML's recursive parser (private to qmx::xml).
#pragma once

namespace qmx::xml::Detail {

// True when TinyXML, parsing `text` in its byte (legacy) mode, never nests
// elements deeper than `maximumDepth`. The text is walked by the parser's
// own rules; a construct the walk does not follow counts as too deep, so a
// text accepted here cannot take the parser deeper than the limit.
bool IsNestingWithin(const char* text, int maximumDepth);

}  // namespace qmx::xml::Detail
