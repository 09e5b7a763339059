#include "qmgl/shader/classes/mb_table.h"

#include <cstring>
#include <new>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shader_tags.h"

namespace qmgl {
namespace {

constexpr uint64_t kMBTableAlign = 16;

uint64_t RoundUp16(uint64_t n)
{
    return (n + 15) & ~uint64_t{15};
}

uint32_t LoadWord(const uint8_t* bytes)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

}  // namespace

void CMBTable::Destroy()
{
    if (m_texture != nullptr)
        m_texture->ReleaseReference();
    m_texture = nullptr;
    m_count = 0;
    m_names = nullptr;
    m_entries = nullptr;
    IMemoryAllocator* allocator = m_allocator;
    this->~CMBTable();
    allocator->Free(this);
}

const uint8_t* CMBTable::GetEntry(int32_t i) const
{
    if (i < 0 || i >= m_count)
        return nullptr;
    return m_entries + static_cast<uint64_t>(i) * kMBTableEntryBytes;
}

const char* CMBTable::GetEntryName(int32_t i) const
{
    const uint8_t* entry = GetEntry(i);
    if (entry == nullptr || m_names == nullptr)
        return nullptr;
    return m_names + LoadWord(entry + kMBEntryNameOffset);
}

uint32_t CMBTable::GetEntryNameLength(int32_t i) const
{
    // Offsets are placed one past each NUL at load, so the gap to the next
    // offset less one is the string's length; the terminator the reader
    // adds keeps this bounded for the last name as well.
    const char* name = GetEntryName(i);
    return name != nullptr ? static_cast<uint32_t>(std::strlen(name)) : 0;
}

int32_t CMBTable::FindEntryIndex(const char* name) const
{
    if (name == nullptr || m_names == nullptr)
        return -1;
    for (int32_t i = 0; i < m_count; ++i) {
        if (std::strcmp(GetEntryName(i), name) == 0)
            return i;
    }
    return -1;
}

const uint8_t* CMBTable::FindEntry(const char* name) const
{
    return GetEntry(FindEntryIndex(name));
}

CMBTable* ReadMBTable(CByteArrayInputStream* stream, CGraphicsDevice* device, IMemoryAllocator* allocator,
                      bool loadNames)
{
    if (stream == nullptr || device == nullptr || allocator == nullptr)
        return nullptr;
    const uint64_t start = stream->GetPosition();
    const uint32_t magic = stream->ReadU32();
    const uint32_t version = stream->ReadU32();
    stream->Skip(4);
    const uint32_t count = stream->ReadU32();
    stream->ReadU32();  // the names follow the entries directly
    const uint32_t nameBytes = stream->ReadU32();
    const uint32_t textureOffset = stream->ReadU32();
    stream->Skip(4);
    if (stream->HasFailed() || magic != kMBTableMagic || version != kMBTableVersion || count == 0)
        return nullptr;
    // Sizes in 64 bits against what the blob holds, before any allocation.
    const uint64_t entryBytes = uint64_t{count} * kMBTableEntryBytes;
    const bool withNames = loadNames && nameBytes != 0;
    const uint64_t readBytes = entryBytes + (withNames ? nameBytes : 0);
    if (count > static_cast<uint64_t>(INT32_MAX) || readBytes > stream->GetRemaining())
        return nullptr;
    const uint64_t objectBytes = RoundUp16(sizeof(CMBTable));
    const uint64_t total = objectBytes + RoundUp16(entryBytes) + (withNames ? uint64_t{nameBytes} + 1 : 0);
    void* block = allocator->AllocateAligned(total, kMBTableAlign, &kShaderTag);
    if (block == nullptr)
        return nullptr;
    auto* table = new (block) CMBTable;
    table->SetReferenceCount(1);
    table->m_allocator = allocator;
    table->m_count = static_cast<int32_t>(count);
    table->m_entries = static_cast<uint8_t*>(block) + objectBytes;
    stream->Read(table->m_entries, 0, entryBytes);
    if (withNames) {
        table->m_names = reinterpret_cast<char*>(table->m_entries + RoundUp16(entryBytes));
        stream->Read(table->m_names, 0, nameBytes);
        // A block whose last name lacks its NUL still ends in one.
        table->m_names[nameBytes] = '\0';
        // Entry 0 starts the block; each further one starts after the next
        // NUL. Entries beyond the block's names get the empty string at its end.
        uint32_t position = 0;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* entry = table->m_entries + uint64_t{i} * kMBTableEntryBytes;
            if (i != 0) {
                while (position < nameBytes && table->m_names[position] != '\0')
                    ++position;
                if (position < nameBytes)
                    ++position;
            }
            std::memcpy(entry + kMBEntryNameOffset, &position, sizeof(position));
        }
    }
    const uint64_t read = stream->GetPosition() - start;
    // A texture that would lie inside what was already read is refused.
    if (stream->HasFailed() || textureOffset < read || stream->Skip(textureOffset - read) != textureOffset - read) {
        table->Destroy();
        return nullptr;
    }
    table->m_texture = device->CreateTextureFromG1T(stream);
    if (table->m_texture == nullptr) {
        table->Destroy();
        return nullptr;
    }
    return table;
}

}  // namespace qmgl
