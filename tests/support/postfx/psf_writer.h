// Writes post-effect parameter files: chunks {tag, u32 body size, 8 bytes,
// body}; category bodies with their count at chunk + 20 and, behind an
// "ELEM" header at chunk + 32, their sets; the ghost table "GSTB" of "GHTY"
// sub-chunks ("GHPE" sets, "NAME"); "ENDE". Counts, sizes and names are
// given as they should lie in the file, hostile or not.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_writer.h"

namespace testsupport {

void PsfChunk(ByteWriter* w, const char* tag, const std::vector<uint8_t>& body);

// A category body: `count` and, with `withElem`, the sets' bytes.
std::vector<uint8_t> PsfCategoryBody(uint32_t count, const std::vector<uint8_t>& sets, bool withElem = true);
std::vector<uint8_t> PsfCategoryBody(uint32_t count, const std::vector<float>& floats, bool withElem = true);

struct PsfGhostType {
    uint32_t type = 0;
    std::string name;
    int32_t sets = -1;  // -1: no "GHPE"
    uint32_t count = 0xFFFFFFFF;  // the stored count; all bits: `sets`
    bool terminated = true;       // the name's NUL
};
// A "GHTY" body; ghost set s starts with the word 1000 + s, the rest zero.
std::vector<uint8_t> PsfGhostTypeBody(const PsfGhostType& spec);
// A "GSTB" body of `types`, ended by "ENDE".
std::vector<uint8_t> PsfGhostTable(const std::vector<PsfGhostType>& types);

// A file with a chunk of every category tag (set n of each filled with the
// float 1 + n + 0.5 k for its k-th word), a ghost table, "ENDE".
std::vector<uint8_t> BuildSamplePsf(bool withPsf);

}  // namespace testsupport
