// An output stream into a file of the engine file system (the live engine
// context's). Each Write is one synchronous write request at the file's
// position; the file system cuts it into chunks.
//
// The destructor does not close the file: the owner calls Close first.
#pragma once
#include <cstdint>

#include "qmgl/core/file/stream/output_stream.h"

namespace qmgl {

class CFileOutputStream : public COutputStream {
public:
    CFileOutputStream() = default;
    ~CFileOutputStream() override = default;

    // Closes the file and waits for the close; the handle becomes 0.
    void Close() override;
    // One byte at the file's position; false on failure (the handle's error
    // is then cleared, so the next write may try again).
    bool WriteByte(uint8_t byte) override;
    // All `count` bytes, or 0 on any failure (even after a partial write).
    uint64_t Write(const void* data, uint64_t offset, uint64_t count) override;

    // Closes, then opens `path` for writing with create (an existing file is
    // emptied unless `extraMode` holds the keep bit 0x8).
    bool Open(const char* path, uint32_t extraMode, int32_t priority, void* owner);

    uint64_t GetHandle() const { return m_handle; }

private:
    uint64_t m_handle = 0;  // the file system's handle; 0 when closed
};

}  // namespace qmgl
