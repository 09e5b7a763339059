// The table of an MB table shader: up to thousands of 96-byte entries (an
// offset, a size, scale terms and an ambient term each), optional entry
// names and one texture that every entry shares. It travels as a BCLS blob
// inside the shader file:
//
//   0  "BCLS"            4  "1000" (version 0001)   8  -
//   12 entry count n > 0 16 name-block offset       20 name-block size (0: none)
//   24 texture offset    28 -
//   32 n x 96 entry bytes, then the names (NUL-terminated, in entry order),
//   then at the texture offset a G1T texture file.
// Offsets count from the start of the blob. Entry bytes: +4, +8, +12 scale
// terms, +16 offset (float4), +32 size (float4), +60 the entry's name
// offset in the name block (written at load), +80 ambient (float4).
//
// Thread rules: built and read by the render thread; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CByteArrayInputStream;
class CGraphicsDevice;
class CTextureSet;
class IMemoryAllocator;

constexpr uint32_t kMBTableMagic = 0x534C4342;    // "BCLS"
constexpr uint32_t kMBTableVersion = 0x30303031;  // "1000"
constexpr uint32_t kMBTableHeaderBytes = 32;
constexpr uint32_t kMBTableEntryBytes = 96;
// Byte offsets inside an entry.
constexpr uint32_t kMBEntryScaleOffset = 4;
constexpr uint32_t kMBEntryOffsetOffset = 16;
constexpr uint32_t kMBEntrySizeOffset = 32;
constexpr uint32_t kMBEntryNameOffset = 60;
constexpr uint32_t kMBEntryAmbientOffset = 80;

class CMBTable : public CResource {
public:
    // Releases the texture and frees the table's one block.
    void Destroy() override;

    CTextureSet* GetTexture() const { return m_texture; }
    int32_t GetEntryCount() const { return m_count; }
    bool HasNames() const { return m_names != nullptr; }
    // The 96 bytes of entry i, or null out of range (negative included).
    const uint8_t* GetEntry(int32_t i) const;
    // The first entry named `name`, or null / -1.
    const uint8_t* FindEntry(const char* name) const;
    int32_t FindEntryIndex(const char* name) const;
    // Null out of range or without names.
    const char* GetEntryName(int32_t i) const;
    // 0 out of range or without names.
    uint32_t GetEntryNameLength(int32_t i) const;

private:
    friend CMBTable* ReadMBTable(CByteArrayInputStream*, CGraphicsDevice*, IMemoryAllocator*, bool);
    CMBTable() = default;

    IMemoryAllocator* m_allocator = nullptr;
    CTextureSet* m_texture = nullptr;
    int32_t m_count = 0;
    char* m_names = nullptr;  // always NUL-terminated behind the file's block
    uint8_t* m_entries = nullptr;
};

// Reads a table at the stream's position; one reference, or null for a
// short or inconsistent blob (nothing kept). With `loadNames` false the
// name block is skipped.
CMBTable* ReadMBTable(CByteArrayInputStream* stream, CGraphicsDevice* device, IMemoryAllocator* allocator,
                      bool loadNames);

}  // namespace qmgl
