// Internal pieces of the texture file reader shared by its single-file and
// multi-file forms: the texture headers, the shape checks, the records and
// the pixel upload. Not for use outside the reader.
#pragma once
#include <cstdint>

#include "qmgl/device/texture/g1t_reader.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {

class CByteArrayInputStream;
class CGraphicsDevice;

}  // namespace qmgl

namespace host::gpu {
struct SubresourceData;
}

namespace qmgl::g1t {

constexpr uint32_t kLog2Limit2D = 14;      // 16,384 texels
constexpr uint32_t kLog2LimitVolume = 11;  // 2,048 texels
constexpr uint32_t kFacesPerCube = 6;
constexpr uint32_t kSamplerComparisonIndex = 3;
// Mode bits of the loaders: parse the headers into the records, read the
// pixel data and create the resources.
constexpr uint32_t kModeParse = 1;
constexpr uint32_t kModeUpload = 2;

using TextureHeader = S_G1T_TEXTURE_HEADER;
using ExtendedHeader = S_G1T_TEXTURE_DESC;

// The file's top level and what remains after level reduction.
struct Shape {
    uint32_t kind;
    int32_t format;
    bool srgb;
    uint32_t dropped;
    uint32_t mips;          // remaining
    uint64_t fileWidth;     // of the file's top level
    uint64_t fileHeight;
    uint64_t fileDepth;     // volumes; 1 otherwise
    uint32_t width;         // of the remaining top level
    uint32_t height;
    uint32_t depth;
    uint32_t count;         // record count field: depth, slices, cubes or 1
    uint32_t facesPerLevel; // images per level (volumes: 1 block of depth images)
};

inline uint32_t Bits(uint32_t word, uint32_t shift, uint32_t width) { return (word >> shift) & ((1u << width) - 1u); }
uint32_t ReadWord(const uint8_t* bytes);
bool ReadExact(CByteArrayInputStream* stream, void* buffer, uint64_t count);
bool SkipExact(CByteArrayInputStream* stream, uint64_t count);
inline uint64_t Level(uint64_t size, uint32_t level) { return (size >> level) > 0 ? size >> level : 1; }

// Reads the texture header and, when present, the extended header.
bool ReadTextureHeader(CByteArrayInputStream* stream, uint32_t version, TextureHeader* header, ExtendedHeader* ext);
// Bytes the texture header and its extended header take.
uint32_t ConsumedBytes(uint32_t version, const TextureHeader& header, const ExtendedHeader& ext);
// The shape of a texture of kind 0-4 after dropping levels; false when the
// header describes something the device cannot hold.
bool ComputeShape(const TextureHeader& header, const ExtendedHeader& ext, uint32_t drop, uint32_t largest,
                  Shape* shape);
S_TEXTURE MakeRecord(const Shape& shape, const TextureHeader& header, const ExtendedHeader& ext);
// Marks the last flags of `count` records from `*cursor` and returns the
// first; false when they run past the attribute block.
bool WalkAttributeRecords(uint8_t* block, uint64_t blockBytes, uint64_t* cursor, uint32_t count, uint8_t** first);

// Skips the dropped top levels of a texture's pixel data.
bool SkipDroppedLevels(CByteArrayInputStream* stream, const Shape& shape);
// Reads `faces` images per remaining level in place into the entries of
// slices firstSlice onwards (an entry table of `mips` x all slices).
bool ReadImages(CByteArrayInputStream* stream, const Shape& shape, host::gpu::SubresourceData* entries,
                uint32_t firstSlice, uint32_t faces);
// Creates the immutable resource and shader views of `shape` (its count and
// faces may cover several files) from the entries into `record`.
bool CreateFromImages(CGraphicsDevice* device, const Shape& shape, const host::gpu::SubresourceData* entries,
                      S_TEXTURE* record);
// The entry table of a shape from the texture-data allocator, cleared; null
// when out of memory. FreeEntries gives it back.
host::gpu::SubresourceData* AllocateEntries(CGraphicsDevice* device, const Shape& shape);
void FreeEntries(CGraphicsDevice* device, host::gpu::SubresourceData* entries);

}  // namespace qmgl::g1t
