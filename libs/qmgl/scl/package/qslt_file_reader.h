// The texture-list reader: ".qslt" files, a list of named textures and
// sprite-sheet textures of a layout. Format (little-endian):
//   0   "TLSQ" (the integer "QSLT")
//   4   version digits "1100", "2100" or "3100" ("0011"-"0013")
//   8   u32 texture count N
//   20  u32 size of the names block
//   64  version 13: N records of 56 bytes, then N of 20 bytes;
//       versions 11, 12: N records of 8 bytes {name length, data offset}
//   then the names block: N names in record order, each + one zero byte.
// A 56-byte record: u32 name length, parameter groups A (4-19) and B
// (20-35), kind byte at 36 (0 texture, 1 sprite sheet); a 20-byte record:
// u32 data offset. Version 11 and 12 entries are textures with groups A
// (0, 0, 1.0, 0) and B (0, 1.0, 1.0, 1.0).
//
// Texture data at the data offset from the file's start: a 72-byte header
//   0 u32 format index 0-8, 4 i16 width, 6 i16 height, 8 u32 view
//   selector, 12/16/20/24 u32 sampler values (2 bits each), 28 u32 pixel
//   bytes, 32 u32 bytes of one row (of pixels or of 4-pixel block rows)
// then the pixel data.
//
// Nothing is trusted: records, names and pixel data cut short by the end
// of the file are absent; a texture's header, data, rows x row size and
// block must fit the file and the locked surface (row size <= pitch), and
// its width and height must be positive. The data must also fill the first
// level: a row size holds a row of the width (of texels or of blocks), and
// a one-block copy holds every block of the level.
//
// Thread rules: one thread, the one that builds the layout.
#pragma once
#include <cstdint>


namespace qmgl {
class CByteArrayInputStream;
class CGraphicsDevice;
class CTexture;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CTexturePart;

// Bytes of the file header and of a texture header.
constexpr uint64_t kQsltHeaderSize = 64;
constexpr uint64_t kQsltTextureHeaderSize = 72;
// Record sizes by version.
constexpr uint64_t kQsltShortRecordSize = 8;
constexpr uint64_t kQsltLongRecordSize = 56;
constexpr uint64_t kQsltOffsetRecordSize = 20;
// The versions as read from the file (four digits, last byte first).
constexpr uint32_t kQsltVersion11 = 11;
constexpr uint32_t kQsltVersion12 = 12;
constexpr uint32_t kQsltVersion13 = 13;
// Entry kinds.
constexpr uint8_t kQsltTexture = 0;
constexpr uint8_t kQsltSpriteSheet = 1;
// Format indices of the texture header.
constexpr uint32_t kQsltFormatCount = 9;

struct S_TEXTURE_READ_PROPERTY {
    const char* name = nullptr;  // inside the names block, zero-terminated
    uint32_t nameLength = 0;
    uint32_t groupA[4] = {};
    uint32_t groupB[4] = {};
    uint8_t kind = kQsltTexture;
    uint32_t dataOffset = 0;
    uint32_t index = 0;  // position in the file's record order
};

struct S_SPRITE_SHEET_CACHE {
    uint32_t dataOffset;
    CTexture* texture;  // one reference
};

// The engine format of a format index in a file of `version`; -1 when the
// index is not valid for that version.
int32_t QsltTextureFormat(uint32_t formatIndex, uint32_t version);

// Copies `rows` rows of `rowSize` bytes from `source` (tightly packed) to
// `target`, one row per `pitch` bytes. False, copying nothing, unless
// rowSize <= pitch, the rows fit `sourceSize` and `targetSize`.
bool CopyQsltRows(uint8_t* target, uint64_t targetSize, uint32_t pitch, const uint8_t* source, uint64_t sourceSize,
                  uint32_t rowSize, uint32_t rows);

class CQSLTFileReader {
public:
    CQSLTFileReader(CGraphicsDevice* device, IMemoryAllocator* allocator);
    ~CQSLTFileReader() { Close(); }
    CQSLTFileReader(const CQSLTFileReader&) = delete;
    CQSLTFileReader& operator=(const CQSLTFileReader&) = delete;

    // Reads the header, the records and the names. False when already
    // open, without an allocator (given or the engine's) or a device, for a
    // header shorter than 64 bytes, a wrong magic or version. Entries whose
    // record or name the file cuts short are absent.
    bool Open(CByteArrayInputStream* stream, uint64_t baseOffset, CGraphicsDevice* device,
              IMemoryAllocator* allocator, bool keepData);
    bool IsOpen() const { return m_open; }
    uint32_t GetVersion() const { return m_version; }
    uint32_t GetDeclaredCount() const { return m_declaredCount; }
    uint32_t GetPropertyCount() const { return m_propertyCount; }
    const S_TEXTURE_READ_PROPERTY* GetProperty(uint32_t index) const;
    // The first entry, in record order, whose name is exactly `name`.
    const S_TEXTURE_READ_PROPERTY* FindProperty(const char* name) const;
    // A texture with one reference, or null.
    CTexture* ReadTexture(const S_TEXTURE_READ_PROPERTY* property);
    // The sprite sheet of the entry `name` (one reference), from
    // `allocator` or, when null, the reader's; its texture is read once per
    // data offset and kept in the cache, so sheets of one texture share it
    // and keep it past Close. Null when the name is not a sprite sheet, its
    // texture cannot be read or its rectangle is degenerate.
    CTexturePart* ReadSpriteSheet(const char* name, IMemoryAllocator* allocator);
    uint32_t GetCachedSheetCount() const { return m_sheetCount; }
    // Releases the cached textures and the names; the reader can open again.
    void Close();

private:
    bool ReadEntries();
    // `count` bytes at `offset` from the base, or null when the file ends first.
    const uint8_t* Bytes(uint64_t offset, uint64_t count) const;
    bool CacheSheet(uint32_t dataOffset, CTexture* texture);
    // The cached texture of a sheet entry (the reader's reference), read on first use.
    CTexture* SheetTexture(const S_TEXTURE_READ_PROPERTY* property);

    IMemoryAllocator* m_allocator;
    CGraphicsDevice* m_device;
    CByteArrayInputStream* m_stream = nullptr;
    // Both arrays come from the reader's allocator.
    S_TEXTURE_READ_PROPERTY* m_properties = nullptr;
    uint32_t m_propertyCount = 0;
    S_SPRITE_SHEET_CACHE* m_sheets = nullptr;
    uint32_t m_sheetCount = 0;
    uint32_t m_sheetCapacity = 0;
    uint8_t m_header[kQsltHeaderSize] = {};
    char* m_names = nullptr;
    uint64_t m_baseOffset = 0;
    uint32_t m_version = 0;
    uint32_t m_declaredCount = 0;
    bool m_keepData = false;
    bool m_open = false;
};

}  // namespace qmgl::scl
