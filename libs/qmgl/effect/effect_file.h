// qmgl::CEffectFile: an effect file image ("XF1G", version "0025") kept in
// memory so that any number of started effects can be built from it.
//
// Layout (little-endian, offsets from the file's first byte):
//   0  magic "XF1G"         4  version "0025" (no other is accepted)
//   8  size of the file     12 flags (0x20: a 32-byte trailer follows the
//   16 count n of instance blocks         last instance block)
//   20 n offsets of the instance blocks, stored in order without gaps from
//      offsets[0] on (the stream form reads them back to back)
//
// One allocation of size + 32 bytes holds the object (32 bytes) and the image.
// The loader trusts nothing: the size must cover the header; the handle
// builders check the count and offsets with CheckEffectFileLayout (image) or
// CheckEffectFileHeader and CheckFirstInstanceOffset (stream) before use.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CInputStream;
class IMemoryAllocator;

struct S_EFFECT_FILE_HEADER {
    uint32_t magic;
    uint32_t version;
    uint32_t size;
    uint32_t flags;
    uint32_t count;
};
static_assert(sizeof(S_EFFECT_FILE_HEADER) == 20, "the header is five words");

constexpr uint32_t kEffectFileMagic = 0x47314658;    // "XF1G" as stored
constexpr uint32_t kEffectFileVersion = 0x30303235;  // the digits "0025", stored as "5200"
constexpr uint32_t kEffectFileHeaderBytes = 20;
constexpr uint32_t kEffectFileFlagTrailer = 0x20;
constexpr uint32_t kEffectFileTrailerBytes = 32;
// Effect files are kilobytes; a size field beyond this is a broken file,
// not a request to allocate gigabytes.
constexpr uint32_t kEffectFileMaxBytes = 64u << 20;

class CEffectFile final : public CResource {
public:
    // For an image already in memory; count 0, nothing owned.
    CEffectFile(IMemoryAllocator* allocator, const uint8_t* image);
    ~CEffectFile() override;

    // Returns the whole block (object and image) to the stored allocator.
    void Destroy() override;

    // The count of the image's header; 0 without an image.
    uint32_t GetInstanceCount() const;
    const uint8_t* GetImage() const { return m_image; }
    // The size field of the image's header; 0 without an image.
    uint32_t GetImageSize() const;

private:
    IMemoryAllocator* m_allocator;
    const uint8_t* m_image;
};

// Reads one file from the stream: 20 header bytes (magic, version and a size
// of at least 20 and at most kEffectFileMaxBytes), then size - 20 bytes.
// Null on any short read or mismatch, having kept nothing. A null allocator
// means the engine context's.
CEffectFile* LoadEffectFile(CInputStream* stream, IMemoryAllocator* allocator);

// True when the first two words are the magic and the version; reads 8 bytes.
bool IsEffectFileHeader(const void* header);

// Header fields usable by a handle builder: magic, version, a size of at
// least the header and its offset table, and a count of at least 1.
bool CheckEffectFileHeader(const S_EFFECT_FILE_HEADER& header);
// An instance block offset that lies past the offset table and inside size.
bool CheckInstanceOffset(const S_EFFECT_FILE_HEADER& header, uint32_t offset);
// The whole image: its header (whose size may not exceed `imageBytes`) and
// every offset.
bool CheckEffectFileLayout(const uint8_t* image, uint64_t imageBytes);

}  // namespace qmgl
