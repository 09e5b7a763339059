#include "qmgl/script/module/script_input_stream.h"

#include <new>

#include "qmgl/script/script_allocator.h"

namespace qmgl {

struct CScriptMemoryInputStream::Body {
    Body(IMemoryAllocator* allocator, const uint8_t* data, uint64_t size)
        : allocator(allocator), buffer(data, size)
    {
        // A null base is left closed: the stream then holds no bytes at all.
        cursor.Open(data, 0, size);
    }

    IMemoryAllocator* allocator;
    CScriptMemoryBuffer buffer;
    CByteArrayInputStream cursor;  // the read cursor and the position
    uint64_t lastReadSize = 0;
};

void CScriptInputStream::Destroy(CScriptInputStream* stream)
{
    if (stream == nullptr)
        return;
    IMemoryAllocator* allocator = stream->m_allocator;
    stream->~CScriptInputStream();
    ScriptFree(allocator, stream);
}

S_SCRIPT_STREAM_RECORD S_SCRIPT_STREAM_RECORD::Default(const void* data, uint64_t size)
{
    return S_SCRIPT_STREAM_RECORD{GetScriptAllocator(), data, size};
}

CScriptMemoryInputStream* CScriptMemoryInputStream::Create(const S_SCRIPT_STREAM_RECORD& record)
{
    void* block = ScriptAllocate(record.allocator, sizeof(CScriptMemoryInputStream));
    if (block == nullptr)
        return nullptr;
    auto* stream = new (block) CScriptMemoryInputStream(record.allocator);
    if (!Initialize(stream, record)) {
        Destroy(stream);
        return nullptr;
    }
    return stream;
}

bool CScriptMemoryInputStream::Initialize(CScriptMemoryInputStream* stream,
                                          const S_SCRIPT_STREAM_RECORD& record)
{
    if (stream == nullptr || stream->m_body != nullptr)
        return false;
    void* block = ScriptAllocate(record.allocator, sizeof(Body));
    if (block == nullptr)
        return false;
    const uint64_t size = record.data != nullptr ? record.size : 0;
    stream->m_body = new (block) Body(record.allocator, static_cast<const uint8_t*>(record.data), size);
    return true;
}

CScriptMemoryInputStream::~CScriptMemoryInputStream()
{
    if (m_body == nullptr)
        return;
    IMemoryAllocator* allocator = m_body->allocator;
    m_body->~Body();
    ScriptFree(allocator, m_body);
}

bool CScriptMemoryInputStream::Read(void* destination, uint64_t count)
{
    // The cursor would read what is left and mark itself failed; a short
    // read here must consume nothing, so the count is checked first.
    if (m_body == nullptr || count > m_body->cursor.GetRemaining())
        return false;
    if (count > 0 && m_body->cursor.Read(destination, 0, count) != count)
        return false;
    m_body->lastReadSize = count;
    return true;
}

uint64_t CScriptMemoryInputStream::GetLastReadSize() const
{
    return m_body != nullptr ? m_body->lastReadSize : 0;
}

const CScriptByteBuffer* CScriptMemoryInputStream::GetBuffer() const
{
    return m_body != nullptr ? &m_body->buffer : nullptr;
}

uint64_t CScriptMemoryInputStream::GetPosition() const
{
    return m_body != nullptr ? m_body->cursor.GetPosition() : 0;
}

bool CScriptMemoryInputStream::Skip(uint64_t count)
{
    if (m_body == nullptr || count > m_body->cursor.GetRemaining())
        return false;
    if (count > 0 && m_body->cursor.Skip(count) != count)
        return false;
    m_body->lastReadSize = count;
    return true;
}

uint64_t CScriptMemoryInputStream::GetRemaining() const
{
    return m_body != nullptr ? m_body->cursor.GetRemaining() : 0;
}

}  // namespace qmgl
