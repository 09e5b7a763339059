// The sequential input the program loader reads compiled script images
// through. The one implementation is a memory stream over bytes the host
// already holds: it never copies or owns them, and they must stay alive and
// unchanged while a loaded program points into them.
//
// A read or skip of more bytes than remain fails and consumes nothing.
// Values are copied byte for byte: images are little-endian, as is the
// target. One thread at a time (the one that loads the program).
#pragma once
#include <cstdint>

#include "qmgl/core/file/stream/byte_array_input_stream.h"

namespace qmgl {

class IMemoryAllocator;

// The bytes a stream reads from.
class CScriptByteBuffer {
public:
    virtual ~CScriptByteBuffer() = default;
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetSize() const = 0;
};

class CScriptMemoryBuffer final : public CScriptByteBuffer {
public:
    CScriptMemoryBuffer(const uint8_t* data, uint64_t size) : m_data(data), m_size(size) {}
    const uint8_t* GetData() const override { return m_data; }
    uint64_t GetSize() const override { return m_size; }

private:
    const uint8_t* m_data;
    uint64_t m_size;
};

class CScriptInputStream {
public:
    explicit CScriptInputStream(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    CScriptInputStream(const CScriptInputStream&) = delete;
    CScriptInputStream& operator=(const CScriptInputStream&) = delete;
    virtual ~CScriptInputStream() = default;

    // Copies the next `count` bytes and advances; false, consuming nothing,
    // when fewer remain.
    virtual bool Read(void* destination, uint64_t count) = 0;
    // Byte count of the last successful read or skip.
    virtual uint64_t GetLastReadSize() const = 0;
    // The buffer read from; null when there is none.
    virtual const CScriptByteBuffer* GetBuffer() const = 0;
    // Bytes consumed since the start.
    virtual uint64_t GetPosition() const = 0;
    // Advances without copying; false, consuming nothing, when fewer remain.
    virtual bool Skip(uint64_t count) = 0;
    virtual uint64_t GetRemaining() const = 0;

    bool ReadU8(uint8_t* value) { return Read(value, 1); }
    bool ReadU16(uint16_t* value) { return Read(value, 2); }
    bool ReadU32(uint32_t* value) { return Read(value, 4); }

    // Runs the destructor, then frees the stream through its own allocator.
    static void Destroy(CScriptInputStream* stream);

    IMemoryAllocator* GetAllocator() const { return m_allocator; }

private:
    IMemoryAllocator* m_allocator;
};

// What a memory stream is made of; the default form takes the script allocator.
struct S_SCRIPT_STREAM_RECORD {
    IMemoryAllocator* allocator = nullptr;
    const void* data = nullptr;
    uint64_t size = 0;

    static S_SCRIPT_STREAM_RECORD Default(const void* data, uint64_t size);
};

class CScriptMemoryInputStream final : public CScriptInputStream {
public:
    // The stream and its body, both from the record's allocator with the
    // script tag; null when either allocation fails (nothing is left).
    static CScriptMemoryInputStream* Create(const S_SCRIPT_STREAM_RECORD& record);
    // Builds a body into a stream that has none; false on failure.
    static bool Initialize(CScriptMemoryInputStream* stream, const S_SCRIPT_STREAM_RECORD& record);

    ~CScriptMemoryInputStream() override;

    bool Read(void* destination, uint64_t count) override;
    uint64_t GetLastReadSize() const override;
    const CScriptByteBuffer* GetBuffer() const override;
    uint64_t GetPosition() const override;
    bool Skip(uint64_t count) override;
    uint64_t GetRemaining() const override;

private:
    struct Body;
    explicit CScriptMemoryInputStream(IMemoryAllocator* allocator) : CScriptInputStream(allocator) {}

    Body* m_body = nullptr;
};

}  // namespace qmgl
