// A G1M geometry chunk made for drawing tests: two input formats (render
// state bytes 5 and 7), one empty material, one parameter list, three vertex
// buffers (strides 12, 16, 8), two layouts (buffer 0; buffers 1 and 2), two
// index buffers (the second starting at index 6 of its own data), three
// submeshes and one mesh group of list 0 whose entries carry the given
// names and submeshes:
//   submesh 0: layout 0, index buffer 0, one range {first 0, count 3};
//   submesh 1: layout 1, index buffer 0, three ranges {0,3}, {3,3}, {6,3};
//   submesh 2: layout 0, index buffer 1, one range {first 3, count 6}.
// Add a skeleton chunk first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_writer.h"

namespace testsupport {

struct G1MDrawEntrySpec {
    std::string name;  // at most 16 characters
    std::vector<uint32_t> submeshes;
    uint16_t kind = 0;
    bool secondRange = false;  // one of the group's B entries (written after its A entries)
    uint8_t c = 0;             // the entry's byte c (its cull mode)
};

// Version "4400" geometry; entries of list 0, then `list1` entries in a
// second group of list 1.
ByteWriter G1MDrawModelGeometry(const std::vector<G1MDrawEntrySpec>& entries,
                                const std::vector<G1MDrawEntrySpec>& list1 = {});

}  // namespace testsupport
