#include "qmgl/effect/effect_file.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_tags.h"

namespace qmgl {
namespace {

// The object sits in front of the image in the same block.
constexpr uint32_t kEffectFileObjectBytes = 32;
static_assert(sizeof(CEffectFile) <= kEffectFileObjectBytes, "the resource fits in front of its image");

S_EFFECT_FILE_HEADER ReadHeader(const uint8_t* image)
{
    S_EFFECT_FILE_HEADER header;
    std::memcpy(&header, image, sizeof(header));
    return header;
}

}  // namespace

CEffectFile::CEffectFile(IMemoryAllocator* allocator, const uint8_t* image) : m_allocator(allocator), m_image(image)
{
}

CEffectFile::~CEffectFile() = default;

void CEffectFile::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CEffectFile();
    if (allocator != nullptr)
        allocator->Free(this);
}

uint32_t CEffectFile::GetInstanceCount() const
{
    return m_image != nullptr ? ReadHeader(m_image).count : 0;
}

uint32_t CEffectFile::GetImageSize() const
{
    return m_image != nullptr ? ReadHeader(m_image).size : 0;
}

bool IsEffectFileHeader(const void* header)
{
    uint32_t words[2];
    std::memcpy(words, header, sizeof(words));
    return words[0] == kEffectFileMagic && words[1] == kEffectFileVersion;
}

CEffectFile* LoadEffectFile(CInputStream* stream, IMemoryAllocator* allocator)
{
    S_EFFECT_FILE_HEADER header;
    if (stream == nullptr || stream->Read(&header, 0, sizeof(header)) != sizeof(header) ||
        !IsEffectFileHeader(&header))
        return nullptr;
    // A size below the header would make the body read wrap around.
    if (header.size < kEffectFileHeaderBytes || header.size > kEffectFileMaxBytes)
        return nullptr;
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    auto* block =
        static_cast<uint8_t*>(allocator->AllocateCleared(uint64_t{header.size} + kEffectFileObjectBytes, &kEffectTag));
    if (block == nullptr)
        return nullptr;
    uint8_t* image = block + kEffectFileObjectBytes;
    std::memcpy(image, &header, sizeof(header));
    const uint64_t body = header.size - kEffectFileHeaderBytes;
    if (stream->Read(image, kEffectFileHeaderBytes, body) != body) {
        allocator->Free(block);
        return nullptr;
    }
    auto* file = new (block) CEffectFile(allocator, image);
    file->SetReferenceCount(1);
    return file;
}

bool CheckEffectFileHeader(const S_EFFECT_FILE_HEADER& header)
{
    if (!IsEffectFileHeader(&header) || header.count == 0)
        return false;
    const uint64_t table = kEffectFileHeaderBytes + uint64_t{header.count} * 4;
    return header.size >= table;
}

bool CheckInstanceOffset(const S_EFFECT_FILE_HEADER& header, uint32_t offset)
{
    const uint64_t table = kEffectFileHeaderBytes + uint64_t{header.count} * 4;
    return offset >= table && offset < header.size;
}

bool CheckEffectFileLayout(const uint8_t* image, uint64_t imageBytes)
{
    if (image == nullptr || imageBytes < kEffectFileHeaderBytes)
        return false;
    const S_EFFECT_FILE_HEADER header = ReadHeader(image);
    if (!CheckEffectFileHeader(header) || header.size > imageBytes)
        return false;
    for (uint32_t i = 0; i < header.count; ++i) {
        uint32_t offset = 0;
        std::memcpy(&offset, image + kEffectFileHeaderBytes + uint64_t{i} * 4, sizeof(offset));
        if (!CheckInstanceOffset(header, offset))
            return false;
    }
    return true;
}

}  // namespace qmgl
