// Writes the 12-byte {tag, version, size} chunks of the model formats onto a
// ByteWriter: Begin writes the tag (reversed, as the engine reads it as a
// word), the four-digit version and a size placeholder; End patches the size
// to count the header and everything written since.
#pragma once
#include <cstddef>
#include <string_view>

#include "support/byte_writer.h"

namespace testsupport {

class ChunkWriter {
public:
    explicit ChunkWriter(ByteWriter& out) : m_out(out) {}

    // Returns the chunk's start, for End.
    size_t Begin(std::string_view tag, std::string_view version);
    void End(size_t start);
    // A whole chunk around `body`; its size field is `sizeOverride` when not 0.
    void Write(std::string_view tag, std::string_view version, const ByteWriter& body, uint32_t sizeOverride = 0);

    ByteWriter& Out() { return m_out; }

private:
    ByteWriter& m_out;
};

}  // namespace testsupport
