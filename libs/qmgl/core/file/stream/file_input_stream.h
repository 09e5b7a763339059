// An input stream over a file of the engine file system (the live engine
// context's), so that the engine's file readers can read straight from a
// file opened by path. Every read waits for its completion.
//
// The destructor does not close the file: the owner calls Close. One thread
// at a time.
#pragma once
#include <cstdint>

#include "qmgl/core/file/stream/input_stream.h"

namespace qmgl {

class CFileInputStream : public CInputStream {
public:
    CFileInputStream() = default;
    ~CFileInputStream() override = default;

    // Closes the held file (waiting for its requests); the handle becomes 0.
    void Close() override;
    // Moves `count` bytes on (the file system stops at the end); the distance
    // actually moved, 0 on error.
    uint64_t Skip(uint64_t count) override;
    bool ReadByte(uint8_t* byte) override;
    // Up to `count` bytes at the file's position into buffer + offset; the
    // number read (short at the end of the file), 0 on error.
    uint64_t Read(void* buffer, uint64_t offset, uint64_t count) override;

    // Closes first, then opens `path` for reading (read bit added to `mode`)
    // at `priority` for `owner`. False leaves the stream closed.
    bool Open(const char* path, uint32_t mode, int32_t priority, void* owner);
    // Closes first, then opens [offset, offset + size) of the open file
    // `parent` read-only. False leaves the stream closed.
    bool OpenRange(uint64_t parent, uint64_t offset, uint64_t size, uint32_t mode, int32_t priority);

    // Moves to `position` (from the start, clamped to the size); the distance
    // moved, or the position itself when the stream already stands there; 0
    // on error.
    uint64_t SetPosition(uint64_t position);
    uint64_t GetPosition() const;
    uint64_t GetSize() const;
    uint64_t GetHandle() const { return m_handle; }

private:
    uint64_t m_handle = 0;  // the file system's handle; 0 when closed
};

}  // namespace qmgl
