#include "host/gpu/shader/shader_container.h"

#include <cstring>

namespace host::gpu {
namespace {

uint32_t ReadU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

}  // namespace

Result ShaderContainer::Parse(const void* data, size_t size, ShaderContainer* out)
{
    *out = ShaderContainer();
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || size < kContainerHeaderSize || ReadU32(bytes) != kContainerMagic)
        return kErrorInvalidArg;
    const uint32_t version = ReadU32(bytes + 20);
    const uint32_t totalSize = ReadU32(bytes + 24);
    const uint32_t chunkCount = ReadU32(bytes + 28);
    if (version != kContainerVersion || totalSize < kContainerHeaderSize || totalSize > size ||
        totalSize > kMaxContainerBytes || chunkCount > kMaxContainerChunks)
        return kErrorInvalidArg;
    const uint64_t tableEnd = kContainerHeaderSize + uint64_t{chunkCount} * 4;
    if (tableEnd > totalSize)
        return kErrorInvalidArg;

    ShaderContainer container;
    container.m_bytes = bytes;
    container.m_totalSize = totalSize;
    container.m_chunks.reserve(chunkCount);
    for (uint32_t i = 0; i < chunkCount; ++i) {
        const uint64_t offset = ReadU32(bytes + kContainerHeaderSize + uint64_t{i} * 4);
        // Chunks lie behind the offset table, whole, and word-aligned.
        if (offset < tableEnd || offset % 4 != 0 || offset + kChunkHeaderSize > totalSize)
            return kErrorInvalidArg;
        const uint32_t chunkSize = ReadU32(bytes + offset + 4);
        if (offset + kChunkHeaderSize + chunkSize > totalSize)
            return kErrorInvalidArg;
        ShaderChunk chunk;
        chunk.fourCC = ReadU32(bytes + offset);
        chunk.data = bytes + offset + kChunkHeaderSize;
        chunk.size = chunkSize;
        container.m_chunks.push_back(chunk);
    }
    *out = std::move(container);
    return kOk;
}

const ShaderChunk* ShaderContainer::Find(uint32_t fourCC) const
{
    for (const ShaderChunk& chunk : m_chunks)
        if (chunk.fourCC == fourCC)
            return &chunk;
    return nullptr;
}

bool ShaderContainer::ChecksumMatches() const
{
    if (m_bytes == nullptr)
        return false;
    uint8_t digest[kChecksumSize];
    ComputeShaderChecksum(m_bytes, m_totalSize, digest);
    return std::memcmp(digest, m_bytes + kChecksumOffset, kChecksumSize) == 0;
}

void ComputeShaderChecksum(const void* data, size_t size, uint8_t digest[kChecksumSize])
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t forward = kFnvBasis;
    uint64_t backward = kFnvBasis;
    for (size_t i = kChecksummedFrom; i < size; ++i) {
        forward = (forward ^ bytes[i]) * kFnvPrime;
        backward = (backward ^ bytes[size - 1 - (i - kChecksummedFrom)]) * kFnvPrime;
    }
    for (int i = 0; i < 8; ++i) {
        digest[i] = static_cast<uint8_t>(forward >> (8 * i));
        digest[8 + i] = static_cast<uint8_t>(backward >> (8 * i));
    }
}

}  // namespace host::gpu
