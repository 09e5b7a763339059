// Reader of the compiled-shader container: the bytes the engine hands to
// shader creation and reflection.
//
// Layout (all little-endian):
//   0   four bytes "DXBC"
//   4   16-byte checksum of the bytes from offset 20 to the total size
//   20  u32 container version, 1
//   24  u32 total size in bytes
//   28  u32 chunk count
//   32  chunk count x u32: offset of each chunk from the container start
// Each chunk: u32 four-character code (its characters in file order), u32
// size of the data, then the data. Chunks the stand-in reads:
//   "RDEF" resource definitions, "ISGN" input signature, "OSGN"/"OSG5"
//   output signature, "SHDR"/"SHEX" program code (kept, never executed).
// Their layouts are described beside their readers (shader_reflection.cpp).
//
// The checksum is this system's own digest (two FNV-1a lanes, see
// ComputeShaderChecksum); shader creation refuses a container whose checksum
// does not match, reflection does not look at it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/gpu/result.h"

namespace host::gpu {

constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

constexpr uint32_t kContainerMagic = MakeFourCC('D', 'X', 'B', 'C');
constexpr uint32_t kChunkResourceDefinitions = MakeFourCC('R', 'D', 'E', 'F');
constexpr uint32_t kChunkInputSignature = MakeFourCC('I', 'S', 'G', 'N');
constexpr uint32_t kChunkOutputSignature = MakeFourCC('O', 'S', 'G', 'N');
constexpr uint32_t kChunkOutputSignatureStreams = MakeFourCC('O', 'S', 'G', '5');
constexpr uint32_t kChunkCode4 = MakeFourCC('S', 'H', 'D', 'R');
constexpr uint32_t kChunkCode5 = MakeFourCC('S', 'H', 'E', 'X');

constexpr uint32_t kContainerHeaderSize = 32;      // bytes before the offset table
constexpr uint32_t kContainerVersion = 1;          // the only version written
constexpr uint32_t kChunkHeaderSize = 8;           // four-character code and size
constexpr uint32_t kMaxContainerChunks = 64;       // more means a damaged container
constexpr uint32_t kMaxContainerBytes = 16u << 20; // shaders are far smaller
constexpr uint32_t kChecksumOffset = 4;
constexpr uint32_t kChecksumSize = 16;
constexpr uint32_t kChecksummedFrom = 20;          // the digest covers [20, total)

struct ShaderChunk {
    uint32_t fourCC = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// A validated view of a container's chunks; it does not own the bytes.
class ShaderContainer {
public:
    // kErrorInvalidArg for anything that does not fit the layout above.
    static Result Parse(const void* bytes, size_t size, ShaderContainer* out);

    uint32_t GetTotalSize() const { return m_totalSize; }
    const uint8_t* GetChecksum() const { return m_bytes + kChecksumOffset; }
    const std::vector<ShaderChunk>& Chunks() const { return m_chunks; }
    // The first chunk with that code, or null.
    const ShaderChunk* Find(uint32_t fourCC) const;
    // True when the stored checksum equals the computed one.
    bool ChecksumMatches() const;

private:
    const uint8_t* m_bytes = nullptr;
    uint32_t m_totalSize = 0;
    std::vector<ShaderChunk> m_chunks;
};

// The digest stored at offset 4: FNV-1a (64-bit) over bytes [20, size), and a
// second FNV-1a lane over the same bytes from the last to the first, each
// stored little-endian. `size` must be at least 20.
void ComputeShaderChecksum(const void* bytes, size_t size, uint8_t digest[kChecksumSize]);

}  // namespace host::gpu
