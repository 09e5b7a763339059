#include "qmgl/model/g1m/g1m_loader.h"

#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_load_callbacks.h"
#include "qmgl/model/g1m/g1m_read_context.h"

namespace qmgl {
namespace {

constexpr uint32_t kG1MMagic = G1MTag("G1M_");
constexpr uint32_t kFirstFileVersion = G1MVersion("3300");
constexpr uint32_t kLastFileVersion = G1MVersion("7300");
constexpr uint32_t kFileHeaderBytes = 24;
constexpr uint32_t kChunkHeaderBytes = 12;
// The G1MF body is read into a buffer of the longest layout, cleared first.
constexpr uint32_t kSizeBodyBytes = 396;
constexpr uint32_t kSizeBodyWords = kSizeBodyBytes / 4;
// Largest model block: the tables of a model (its vertex and index data live
// on the GPU) stay far below it; more is a damaged size table.
constexpr uint64_t kMaxBlockBytes = 64ull << 20;
// Room for table headers and alignment beyond the records the sizes count.
constexpr uint64_t kBlockSlackBytes = 1024;
constexpr uint64_t kPerRecordSlackBytes = 16;
constexpr uint32_t kParameterBudgetWord = 9;  // body offset 36

struct SizeBodyVersion {
    uint32_t version;
    uint32_t bytes;
};
constexpr SizeBodyVersion kSizeBodyVersions[] = {
    {G1MVersion("0200"), 128}, {G1MVersion("1200"), 132}, {G1MVersion("2200"), 148},
    {G1MVersion("3200"), 192}, {G1MVersion("4200"), 248}, {G1MVersion("5200"), 256},
    {G1MVersion("6200"), 264}, {G1MVersion("7200"), 284}, {G1MVersion("8200"), 288},
    {G1MVersion("9200"), 292}, {G1MVersion("0300"), 296}, {G1MVersion("1300"), 316},
    {G1MVersion("2300"), 324}, {G1MVersion("3300"), 380}, {G1MVersion("4300"), 384},
};

// Bytes of the model block that one unit of each G1MF word reserves (words
// 1 and 2, the joint words, are handled together below).
constexpr uint32_t kWordWeights[kSizeBodyWords] = {
    2,  0,   0,   64,  64,  200, 16,  32, 1,  1,  16, 20,  4,   12,  12,  16,  44,  20, 56,  28,
    4,  16,  112, 112, 4,   32,  160, 4,  40, 48, 4,  2,   48,  152, 4,   40,  48,  264, 4,  52,
    48, 16,  1,   8,   104, 44,  4,   12, 144, 104, 40, 16, 4,   4,   4,   4,   12,  288, 4,  40,
    48, 8,   32,  72,  32,  1,   160, 28, 40,  4,   8,  12, 100, 32,  8,   1,   1,   1,   8,  16,
    1,  48,  32,  24,  4,   44,  160, 1,  24,  16,  12, 8,  16,  1,   72,  32,  4,   24,  4,
};

uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

uint64_t SaturatingMultiply(uint64_t a, uint64_t b)
{
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

uint32_t SizeBodyBytes(uint32_t version)
{
    for (const SizeBodyVersion& entry : kSizeBodyVersions) {
        if (entry.version == version)
            return entry.bytes;
    }
    return kSizeBodyBytes;
}

uint64_t HeadBytes()
{
    return (sizeof(CG1MModel) + 15) / 16 * 16;
}

uint64_t SkeletonTableBytes()
{
    return 8 + sizeof(S_G1M_SKELETON_ENTRY) * kG1MMaxSkeletons;
}

// The block size the G1MF words ask for, saturated.
uint64_t ComputeBlockBytes(const uint32_t (&words)[kSizeBodyWords])
{
    uint64_t size = HeadBytes() + SkeletonTableBytes() + kBlockSlackBytes;
    // Joint records: 48 bytes per joint of every skeleton, with their headers.
    size = SaturatingAdd(size, SaturatingMultiply(48, SaturatingMultiply(words[1], words[2])));
    size = SaturatingAdd(size, SaturatingMultiply(48 + 29 + kPerRecordSlackBytes, SaturatingAdd(words[1], words[2])));
    for (uint32_t i = 0; i < kSizeBodyWords; ++i) {
        const uint64_t weight = kWordWeights[i];
        if (weight == 0)
            continue;
        const uint64_t slack = weight > 1 ? kPerRecordSlackBytes : 0;
        size = SaturatingAdd(size, SaturatingMultiply(weight + slack, words[i]));
    }
    return size;
}

bool IsEntryListChunk(uint32_t magic)
{
    return magic == G1MTag("COLL") || magic == G1MTag("EXTR") || magic == G1MTag("NUNO") ||
           magic == G1MTag("NUNV") || magic == G1MTag("NUNS") || magic == G1MTag("SOFT") || magic == G1MTag("HAIR");
}

// A 32-bit entry count, then entries each starting with a kind word; then
// whatever is left of the chunk is skipped.
bool ReadEntryList(G1MReadContext& context, uint32_t magic, uint32_t version, uint64_t chunkEnd)
{
    uint32_t count = 0;
    if (!context.ReadU32(&count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t kindWord = 0;
        if (!context.ReadU32(&kindWord))
            return false;
        const G1MEntryReader reader = FindG1MEntryReader(magic, kindWord & 0xFFFFu);
        if (reader != nullptr && reader(context, version) < 0)
            return false;
    }
    return context.SkipTo(chunkEnd);
}

// Every index that later readers of the record follow without checking.
bool CheckReferences(const CG1MModel& model)
{
    const S_G1M_SUBMESH_TABLE* submeshes = model.GetSubmeshes();
    const uint32_t submeshCount = submeshes != nullptr ? submeshes->count : 0;
    const uint32_t layoutCount = model.GetVertexLayouts() != nullptr ? model.GetVertexLayouts()->count : 0;
    const uint32_t mapCount = model.GetJointMaps() != nullptr ? model.GetJointMaps()->count : 0;
    const uint32_t indexBufferCount = model.GetIndexBuffers() != nullptr ? model.GetIndexBuffers()->count : 0;
    const uint32_t bufferCount = model.GetVertexBuffers() != nullptr ? model.GetVertexBuffers()->count : 0;
    for (uint32_t i = 0; i < submeshCount; ++i) {
        const S_G1M_SUBMESH& submesh = *(*submeshes)[i];
        if (submesh.layoutIndex >= layoutCount || submesh.jointMapIndex >= mapCount ||
            submesh.indexBufferIndex >= indexBufferCount)
            return false;
    }
    for (uint32_t i = 0; i < layoutCount; ++i) {
        const S_G1M_LAYOUT& layout = *(*model.GetVertexLayouts())[i];
        for (uint32_t s = 0; s < layout.streamCount; ++s) {
            if (layout.BufferIndices()[s] >= bufferCount)
                return false;
        }
    }
    if (const S_G1M_MESH_DIRECTORY* directory = model.GetMeshGroups()) {
        for (uint32_t g = 0; g < directory->groupCount; ++g) {
            const S_G1M_MESH_GROUP& group = *directory->Groups()[g];
            for (uint32_t e = 0; e < group.countA + group.countB; ++e) {
                const S_G1M_MESH& mesh = *group.Entries()[e];
                for (uint32_t s = 0; s < mesh.submeshCount; ++s) {
                    if (mesh.Submeshes()[s] >= submeshCount)
                        return false;
                }
            }
        }
    }
    return true;
}

bool ReadChunks(G1MReadContext& context, uint32_t chunkCount, uint32_t* geometryVersion)
{
    for (uint32_t i = 1; i < chunkCount; ++i) {
        uint32_t header[3] = {};
        if (!context.Read(header, sizeof(header)))
            return false;
        const uint32_t magic = header[0];
        const uint32_t version = header[1];
        const uint64_t chunkStart = context.position - kChunkHeaderBytes;
        // A size below the header would move the stream backwards.
        if (header[2] < kChunkHeaderBytes)
            return false;
        const uint64_t chunkEnd = chunkStart + header[2];
        bool ok = true;
        if (magic == G1MTag("G1MS")) {
            ok = ReadG1MSkeleton(context);
        } else if (magic == G1MTag("G1MM")) {
            ok = ReadG1MMatrices(context);
        } else if (magic == G1MTag("G1MG")) {
            *geometryVersion = version;
            ok = ReadG1MGeometry(context, version);
        } else if (IsEntryListChunk(magic)) {
            ok = ReadEntryList(context, magic, version, chunkEnd);
        } else {
            ok = context.SkipTo(chunkEnd);
        }
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

bool G1MReadContext::Read(void* destination, uint64_t count)
{
    const uint64_t read = stream->Read(destination, 0, count);
    position += read;
    return read == count;
}

bool G1MReadContext::Skip(uint64_t count)
{
    if (count == 0)
        return true;
    const uint64_t skipped = stream->Skip(count);
    position += skipped;
    return skipped == count;
}

bool G1MReadContext::SkipTo(uint64_t end)
{
    return end >= position && Skip(end - position);
}

uint8_t* G1MReadContext::TakeForward(uint64_t count)
{
    const uint64_t start = (reinterpret_cast<uintptr_t>(forward) + 7) & ~uintptr_t{7};
    const uint64_t room = reinterpret_cast<uintptr_t>(backward);
    if (start > room || count > room - start)
        return nullptr;
    forward = reinterpret_cast<uint8_t*>(start + count);
    return reinterpret_cast<uint8_t*>(start);
}

uint8_t* G1MReadContext::TakeBackward(uint64_t count)
{
    if (count > UINT64_MAX - 15)
        return nullptr;
    const uint64_t rounded = (count + 15) / 16 * 16;
    const uint64_t top = reinterpret_cast<uintptr_t>(backward);
    const uint64_t floor = reinterpret_cast<uintptr_t>(forward);
    if (top < floor || rounded > top - floor)
        return nullptr;
    backward -= rounded;
    return backward;
}

bool ReadG1MMatrices(G1MReadContext& context)
{
    uint32_t count = 0;
    if (!context.ReadU32(&count))
        return false;
    const uint64_t bytes = uint64_t{count} * 64;
    auto* table = reinterpret_cast<S_G1M_MATRIX_TABLE*>(context.TakeBackward(16 + bytes));
    if (table == nullptr)
        return false;
    table->count = count;
    if (!context.Read(table->Items(), bytes))
        return false;
    context.Matrices() = table;
    return true;
}

CG1MModel* LoadG1MModel(CInputStream* stream, CGraphicsDevice* device, IMemoryAllocator* allocator,
                        IG1MLoadCallbacks* callbacks)
{
    if (stream == nullptr)
        return nullptr;
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    // The device keeps no staging allocator: buffer data is staged in blocks
    // of the model's allocator, which spares the whole-buffer copy a lock of
    // a static buffer makes.
    CG1MDefaultLoadCallbacks defaultCallbacks(allocator);
    G1MReadContext context;
    context.stream = stream;
    context.device = device;
    context.allocator = allocator;
    context.callbacks = callbacks != nullptr ? callbacks : &defaultCallbacks;

    uint32_t header[kFileHeaderBytes / 4] = {};
    if (!context.Read(header, sizeof(header)))
        return nullptr;
    if (header[0] != kG1MMagic || header[1] < kFirstFileVersion || header[1] > kLastFileVersion)
        return nullptr;
    // A header size below the header itself would move the stream backwards.
    if (header[3] < kFileHeaderBytes || !context.Skip(header[3] - kFileHeaderBytes))
        return nullptr;
    const uint32_t chunkCount = header[5];

    uint32_t sizeHeader[3] = {};
    if (!context.Read(sizeHeader, sizeof(sizeHeader)) || sizeHeader[0] != G1MTag("G1MF"))
        return nullptr;
    uint32_t sizes[kSizeBodyWords] = {};
    if (!context.Read(sizes, SizeBodyBytes(sizeHeader[1])))
        return nullptr;
    context.parameterBudget = sizes[kParameterBudgetWord];

    // Checked before rounding: a saturated size would wrap round to a tiny block.
    const uint64_t wanted = ComputeBlockBytes(sizes);
    if (wanted > kMaxBlockBytes)
        return nullptr;
    // The backward cursor starts 16-byte aligned at the block's end.
    const uint64_t blockBytes = (wanted + 15) / 16 * 16;
    const S_ALLOCATION_TAG tag{kG1MAllocationCategory, 0};
    auto* block = static_cast<uint8_t*>(allocator->AllocateAlignedCleared(blockBytes, 16, &tag));
    if (block == nullptr)
        return nullptr;
    context.model = MakeG1MModelRecord(block, allocator);
    context.forward = block + HeadBytes();
    context.backward = block + blockBytes;
    auto* skeletons = reinterpret_cast<S_G1M_SKELETON_TABLE*>(context.TakeForward(SkeletonTableBytes()));
    context.Skeletons() = skeletons;

    uint32_t geometryVersion = 0;
    if (chunkCount >= 2 && (!ReadChunks(context, chunkCount, &geometryVersion) || !CheckReferences(*context.model))) {
        context.model->Destroy();
        return nullptr;
    }
    context.model->Finalize(geometryVersion);
    return context.model;
}

}  // namespace qmgl
