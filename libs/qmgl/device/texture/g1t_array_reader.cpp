// One 2D array texture built from several texture files, each holding one
// array texture of the same format, size, levels, detail and sRGB choice.
// Their identifier-8 attribute records merge into one.
#include <cstring>
#include <vector>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/texture/g1t_reader.h"
#include "qmgl/device/texture/g1t_texture_parse.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/texture/texture_levels.h"

namespace qmgl {
namespace {

using namespace g1t;

// Attribute records of this identifier, with 8 as their first payload word,
// carry per-slice data that is merged.
constexpr uint16_t kMergedRecordId = 8;
constexpr uint32_t kMergedRecordTag = 8;
// Payload words of the merged record before the inputs' own words: the tag,
// the first input's second word and the sum of the third words.
constexpr uint32_t kMergedFixedWords = 3;
constexpr uint32_t kMaxRecordWords = 255;

struct Input {
    CByteArrayInputStream* stream;
    S_G1T_HEADER header;
    TextureHeader texture;
    ExtendedHeader ext;
    uint32_t slices;
    const uint8_t* merged;  // the payload of its identifier-8 record, or null
    uint32_t mergedWords;
};

// The first identifier-8 record tagged 8 among `count` records of a block.
void FindMergedRecord(const uint8_t* block, uint64_t bytes, uint32_t count, Input* input)
{
    uint64_t at = 0;
    for (uint32_t index = 0; index < count && bytes - at >= 4; ++index) {
        const uint32_t words = block[at + 2];
        const uint16_t id = static_cast<uint16_t>(block[at] | (block[at + 1] << 8));
        if (id == kMergedRecordId && words >= kMergedFixedWords && ReadWord(block + at + 4) == kMergedRecordTag &&
            input->merged == nullptr) {
            input->merged = block + at + 4;
            input->mergedWords = words;
        }
        at += 4 + uint64_t{words} * 4;
    }
}

bool SameTexture(const Input& first, const Input& other)
{
    // Kind, level count, format and log2 sizes; the explicit sizes too, as
    // every file is read with the first one's layout.
    constexpr uint32_t kShapeBits = 0x0FFF7FFFu;
    return (first.texture.word0 & kShapeBits) == (other.texture.word0 & kShapeBits) &&
           Bits(first.ext.word, 0, 4) == Bits(other.ext.word, 0, 4) &&
           Bits(first.ext.word, 24, 8) == Bits(other.ext.word, 24, 8) &&
           std::memcmp(&first.ext.mipBias, &other.ext.mipBias, sizeof(float)) == 0 &&
           first.ext.width == other.ext.width && first.ext.height == other.ext.height;
}

}  // namespace

CTextureSet* CGraphicsDevice::CreateTextureArrayFromG1T(CByteArrayInputStream* const* streams, uint32_t streamCount)
{
    if (streams == nullptr || streamCount == 0)
        return nullptr;
    std::vector<Input> inputs(streamCount);
    uint64_t attributeTotal = 0;
    for (uint32_t index = 0; index < streamCount; ++index) {
        Input& input = inputs[index];
        input = Input{streams[index], {}, {}, {}, 0, nullptr, 0};
        if (input.stream == nullptr || !ReadG1THeader(input.stream, &input.header) ||
            input.header.textureCount != 1 || !SkipExact(input.stream, 4) ||
            input.header.attributeBytes > input.stream->GetRemaining())
            return nullptr;
        attributeTotal += input.header.attributeBytes;
    }
    // Every input's attribute block, one after the other.
    std::vector<uint8_t> attributes(attributeTotal);
    uint64_t attributeAt = 0;
    uint32_t totalSlices = 0;
    uint64_t mergedWords = kMergedFixedWords;
    bool anyMerged = false;
    for (Input& input : inputs) {
        uint8_t* block = attributes.data() + attributeAt;
        if (!ReadExact(input.stream, block, input.header.attributeBytes) ||
            !ReadTextureHeader(input.stream, input.header.version, &input.texture, &input.ext) ||
            Bits(input.texture.word0, 0, 4) != kTextureKind2DArray)
            return nullptr;
        uint64_t cursor = 0;
        uint8_t* first = nullptr;
        const uint32_t records = Bits(input.texture.word0, 28, 4);
        if (!WalkAttributeRecords(block, input.header.attributeBytes, &cursor, records, &first))
            return nullptr;
        FindMergedRecord(block, input.header.attributeBytes, records, &input);
        if (input.merged != nullptr) {
            anyMerged = true;
            mergedWords += input.mergedWords - kMergedFixedWords;
        }
        attributeAt += input.header.attributeBytes;
        input.slices = Bits(input.ext.word, 4, 12);
        totalSlices += input.slices;
        if (!SameTexture(inputs[0], input) || input.slices == 0 || totalSlices > host::gpu::kMaxTextureArraySize)
            return nullptr;
    }
    // The merged record's word count must fit its count byte.
    if (mergedWords > kMaxRecordWords)
        return nullptr;
    const uint64_t mergedBytes = anyMerged ? 4 + mergedWords * 4 : 0;

    ExtendedHeader ext = inputs[0].ext;
    ext.word = (ext.word & ~(0xFFFu << 4)) | (totalSlices << 4);
    Shape shape{};
    if (!ComputeShape(inputs[0].texture, ext, 0, kNoTextureSizeLimit, &shape))
        return nullptr;
    CTextureSet* set = CreateTextureSetWithRecords(1, 1, mergedBytes);
    if (set == nullptr)
        return nullptr;
    S_TEXTURE* record = set->GetTexture(0);
    *record = MakeRecord(shape, inputs[0].texture, ext);
    if (anyMerged) {
        uint8_t* out = set->GetRecordBlock()->GetAttributes();
        uint32_t second = 0;
        uint32_t sum = 0;
        for (const Input& input : inputs) {
            if (input.merged != nullptr)
                sum += ReadWord(input.merged + 8);
        }
        if (inputs[0].merged != nullptr)
            second = ReadWord(inputs[0].merged + 4);
        const uint32_t head = kMergedRecordId | (static_cast<uint32_t>(mergedWords) << 16) | (1u << 24);
        const uint32_t fixed[4] = {head, kMergedRecordTag, second, sum};
        for (uint32_t word = 0; word < 4; ++word)
            for (uint32_t byte = 0; byte < 4; ++byte)
                out[word * 4 + byte] = static_cast<uint8_t>(fixed[word] >> (8 * byte));
        uint64_t at = 16;
        for (const Input& input : inputs) {
            if (input.merged == nullptr)
                continue;
            const uint64_t bytes = uint64_t{input.mergedWords - kMergedFixedWords} * 4;
            std::memcpy(out + at, input.merged + kMergedFixedWords * 4, bytes);
            at += bytes;
        }
        record->attributes = out;
    }

    host::gpu::SubresourceData* entries = AllocateEntries(this, shape);
    bool made = entries != nullptr;
    uint32_t firstSlice = 0;
    for (const Input& input : inputs) {
        if (!made)
            break;
        made = ReadImages(input.stream, shape, entries, firstSlice, input.slices);
        firstSlice += input.slices;
    }
    made = made && CreateFromImages(this, shape, entries, record);
    FreeEntries(this, entries);
    if (!made) {
        set->ReleaseReference();
        return nullptr;
    }
    const auto size = static_cast<int64_t>(TextureRecordMemorySize(*record));
    set->SetCountedSize(size);
    AddVideoMemory(kVideoMemoryStaticTextures, size);
    return set;
}

}  // namespace qmgl
