// The body sections of the first mission's player's model: a collision
// blob, the extra records of her head and trunk, a soft body of her trunk
// with its link list, and a hair set of two strands over her head. The
// game's model loader reads each into the model as it loads her package;
// no draw or update of the game reads them afterwards.
//
// Thread rules: none; a pure function of its input.
#pragma once

namespace testsupport {

class G1MWriter;

namespace template_body {

// Adds the COLL (kind 2), EXTR, SOFT and HAIR chunks to `writer`.
void AddBodySections(G1MWriter& writer);

}  // namespace template_body
}  // namespace testsupport
