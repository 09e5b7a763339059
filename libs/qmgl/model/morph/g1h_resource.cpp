#include "qmgl/model/morph/g1h_resource.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/morph/morph_set.h"

namespace qmgl {
namespace {

constexpr uint32_t kG1HMagic = 0x4731485F;         // "_H1G"
constexpr uint32_t kG1HFirstVersion = 0x30303230;  // "0200"
constexpr uint32_t kG1HLastVersion = 0x30303232;   // "2200"
constexpr uint32_t kG1HVersion0200 = 0x30303230;
constexpr uint32_t kG1HPMagic = 0x47314850;        // "PH1G"
constexpr uint32_t kG1HPVersion = 0x30303130;      // "0100"
constexpr uint64_t kG1HHeaderBytes = 16;

uint16_t G1HHalf(const uint8_t* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}
uint32_t G1HWord(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

}  // namespace

uint32_t CG1HResource::ReleaseReference()
{
    return ReleaseReferenceAtomically();
}

void CG1HResource::AddReference()
{
    AddReferenceAtomically();
}

void CG1HResource::Destroy()
{
    for (int32_t i = 0; i < m_entryCount; ++i)
        if (m_entries[i] != nullptr)
            m_entries[i]->ReleaseReference();
    if (m_partSizes != nullptr)
        m_allocator->Free(m_partSizes);
    if (m_partStarts != nullptr)
        m_allocator->Free(m_partStarts);
    if (m_entries != nullptr)
        m_allocator->Free(m_entries);
    IMemoryAllocator* allocator = m_allocator;
    this->~CG1HResource();
    allocator->Free(this);
}

bool CG1HResource::Bind(CG1MModel* model, IG1MLoadCallbacks* callbacks)
{
    for (int32_t i = 0; i < m_entryCount; ++i)
        if (!m_entries[i]->Bind(model, callbacks))
            return false;
    return true;
}

S_G1M_BUFFER_TABLE* CG1HResource::CopyMorphTargetBuffers(const CG1MModel* model) const
{
    if (model == nullptr || model->GetVertexBuffers() == nullptr)
        return nullptr;
    uint32_t selection[kG1HMaxEntries];
    uint32_t count = 0;
    const bool noCopy = m_entryCount > 0 && m_entries[0]->IsNoCopy();
    for (int32_t i = 0; i < m_entryCount && !noCopy; ++i) {
        const int32_t buffer = m_entries[i]->GetTargetBuffer();
        if (buffer >= 0)
            selection[count++] = static_cast<uint32_t>(buffer);
    }
    return CG1MModel::CopyVertexBuffersSelected(model->GetVertexBuffers(), m_allocator, m_device, selection, count);
}

void CG1HResource::ReleaseBufferCopy(S_G1M_BUFFER_TABLE* table) const
{
    if (table == nullptr)
        return;
    for (uint32_t i = 0; i < table->count; ++i)
        if ((*table)[i].buffer != nullptr)
            (*table)[i].buffer->ReleaseReference();
    m_allocator->Free(table);
}

void CG1HResource::ReleaseModelBufferCopy(CG1MModel* model) const
{
    if (model == nullptr)
        return;
    ReleaseBufferCopy(model->GetVertexBufferTable());
    model->ReplaceVertexBufferTable(nullptr);
}

CG1HResource* LoadG1H(CInputStream* stream, CG1MModel* base, CGraphicsDevice* device, IMemoryAllocator* allocator,
                      IG1MLoadCallbacks* callbacks, bool noCopy)
{
    if (stream == nullptr)
        return nullptr;
    uint8_t header[kG1HHeaderBytes];
    if (stream->Read(header, 0, sizeof(header)) != sizeof(header))
        return nullptr;
    const uint32_t version = G1HWord(header + 4);
    if (G1HWord(header) != kG1HMagic || version < kG1HFirstVersion || version > kG1HLastVersion)
        return nullptr;
    uint64_t position = kG1HHeaderBytes;
    if (version != kG1HVersion0200) {
        uint8_t word[4];
        if (stream->Read(word, 0, 4) != 4)
            return nullptr;
        position += 4;
    }
    const uint64_t fileSize = G1HWord(header + 8);
    const uint64_t headerSize = G1HHalf(header + 12);
    const uint32_t n = G1HHalf(header + 14);
    if (n > kG1HMaxEntries)
        return nullptr;
    uint32_t offsets[kG1HMaxEntries + 1];
    if (stream->Read(offsets, 0, 4 * uint64_t{n}) != 4 * uint64_t{n})
        return nullptr;
    position += 4 * uint64_t{n};
    offsets[n] = static_cast<uint32_t>(fileSize);
    // Entry sizes are offset differences: they must not be negative.
    for (uint32_t i = 0; i < n; ++i)
        if (offsets[i + 1] < offsets[i])
            return nullptr;
    const uint64_t padded = (headerSize + 4 * uint64_t{n} + 15) & ~uint64_t{15};
    if (padded > position) {
        if (stream->Skip(padded - position) != padded - position)
            return nullptr;
        position = padded;
    }
    if (allocator == nullptr)
        allocator = GetEngineContext() != nullptr ? GetEngineContext()->GetAllocator() : nullptr;
    if (allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{7, 0};
    void* memory = allocator->AllocateAligned(sizeof(CG1HResource), alignof(CG1HResource), &tag);
    if (memory == nullptr)
        return nullptr;
    auto* resource = new (memory) CG1HResource();
    resource->m_allocator = allocator;
    resource->m_device = device;
    resource->SetReferenceCount(1);
    resource->m_partCount = static_cast<uint16_t>(n);
    bool ok = true;
    if (version == kG1HLastVersion) {
        uint16_t parts = 0;
        ok = stream->Read(&parts, 0, 2) == 2;
        const uint64_t bytes = 2 * uint64_t{parts};
        if (ok && parts > 0) {
            resource->m_partSizes = static_cast<uint16_t*>(allocator->Allocate(bytes, &tag));
            resource->m_partStarts = static_cast<uint16_t*>(allocator->Allocate(bytes, &tag));
            ok = resource->m_partSizes != nullptr && resource->m_partStarts != nullptr &&
                 stream->Read(resource->m_partSizes, 0, bytes) == bytes;
        }
        if (ok) {
            resource->m_partCount = parts;
            uint16_t start = 0;
            for (uint16_t p = 0; p < parts; ++p) {
                resource->m_partStarts[p] = start;
                start = static_cast<uint16_t>(start + resource->m_partSizes[p]);
            }
        }
    }
    if (ok && n > 0) {
        resource->m_entries = static_cast<CMorphSet**>(allocator->Allocate(sizeof(CMorphSet*) * n, &tag));
        ok = resource->m_entries != nullptr;
    }
    uint32_t bufferCounter = 0;
    for (uint32_t i = 0; i < n && ok; ++i) {
        S_G1HP_HEADER entry;
        ok = stream->Read(&entry, 0, sizeof(entry)) == sizeof(entry) && entry.magic == kG1HPMagic &&
             entry.version == kG1HPVersion && entry.usedSize <= uint64_t{offsets[i + 1]} - offsets[i];
        CMorphSet* set = ok ? LoadMorphSet(stream, entry, base, device, allocator, callbacks, &bufferCounter, noCopy)
                            : nullptr;
        ok = set != nullptr;
        if (ok) {
            resource->m_entries[i] = set;
            resource->m_entryCount = static_cast<int32_t>(i + 1);
            const uint64_t rest = uint64_t{offsets[i + 1]} - offsets[i] - entry.usedSize;
            ok = stream->Skip(rest) == rest;
        }
    }
    if (!ok) {
        resource->Destroy();
        return nullptr;
    }
    return resource;
}

}  // namespace qmgl
