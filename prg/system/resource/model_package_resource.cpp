#include "system/resource/model_package_resource.h"

#include <cstring>
#include <new>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "system/milestone_report.h"
#include "system/resource/graphics_setup_context.h"
#include "system/resource/package_image.h"

namespace System {

namespace {

constexpr qmgl::S_ALLOCATION_TAG kPackageTag{kPackageTagCategory, 0};
// Type kinds of the keyed-table values the package uses.
constexpr uint32_t kKindInt = 0x02u;
constexpr uint32_t kKindTable = 0x40u;
constexpr uint32_t kKindFirstBlob = 0x80u;

qmx::data::KeyedTable::Value LookUp(const qmx::data::KeyedTable& table, const qmx::data::KeyedTable::RowView& row,
                                    uint32_t hash)
{
    const PackageKey key(hash);
    return qmx::data::KeyedTable::GetValue(row, qmx::data::KeyedTable::MakeEntryRef(
                                                    qmx::data::KeyedTable::FindEntry(table, key.Get())));
}

// The integer under `hash`, or `absent`.
int32_t IntegerOf(const qmx::data::KeyedTable& table, const qmx::data::KeyedTable::RowView& row, uint32_t hash,
                  int32_t absent)
{
    const qmx::data::KeyedTable::Value value = LookUp(table, row, hash);
    if (value.pointer == nullptr || (value.type >> 24) != kKindInt || value.size < 4)
        return absent;
    return static_cast<int32_t>(ReadPackageWord(static_cast<const uint8_t*>(value.pointer)));
}

// The blob at directory index `index`; {null, 0} when there is none or it
// does not lie inside the image.
PackageRange BlobOf(const ModelPackageHeader& header, int32_t index)
{
    if (index < 0 || header.blobDirectory == nullptr)
        return PackageRange{};
    const uint64_t pair = uint64_t{static_cast<uint32_t>(index)} * 8;
    if (pair + 8 > header.blobDirectorySize)
        return PackageRange{};
    const uint64_t offset = ReadPackageWord(header.blobDirectory + pair);
    const uint64_t size = ReadPackageWord(header.blobDirectory + pair + 4);
    if (size == 0 || offset > header.blobDirectorySize || size > header.blobDirectorySize - offset)
        return PackageRange{};
    return PackageRange{header.blobDirectory + offset, size};
}

// The record count at the head of a loaded table of the model, 0 without one.
uint32_t LoadedTableCount(const uint8_t* table)
{
    uint32_t count = 0;
    if (table != nullptr)
        std::memcpy(&count, table, sizeof(count));
    return count;
}

// The run's line for a model that holds body sections (collision blobs,
// extra records, soft bodies, hair sets): the loader keeps them with the
// model, and nothing else the game does reads them.
void TellBodySections(int32_t id, const qmgl::CG1MModel& model)
{
    uint8_t* const* soft = model.GetSoftBodies();
    const uint32_t counts[] = {LoadedTableCount(model.GetCollisionBlobs()), LoadedTableCount(model.GetExtra(1)),
                               LoadedTableCount(model.GetExtra(2)),         soft != nullptr ? LoadedTableCount(soft[0]) : 0u,
                               soft != nullptr ? LoadedTableCount(soft[1]) : 0u, LoadedTableCount(model.GetHairSets())};
    bool any = false;
    for (const uint32_t count : counts)
        any = any || count != 0;
    if (!any)
        return;
    ReportMilestone("model package: entry %d holds collision blobs %u, extra records %u and %u, soft bodies %u "
                    "with links %u, hair sets %u",
                    static_cast<int>(id), counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]);
}

}  // namespace

ModelPackageResource::ModelPackageResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource<GraphicsResource>(path, allocator)
{
}

ModelPackageResource::~ModelPackageResource()
{
    ReleaseEntries();
    if (m_nameIndexCopy != nullptr)
        m_nameIndexAllocator->Free(m_nameIndexCopy);
}

bool ModelPackageResource::ReadHeader(const uint8_t* image, uint64_t size, ModelPackageHeader* header)
{
    *header = ModelPackageHeader{};
    const qmx::data::KeyedTable root = qmx::data::KeyedTable::FromData(image, size);
    if (root.block == nullptr || size < kModelPackageDirectoryWord + 4)
        return false;
    // The directory's own pairs are checked as each is read.
    const uint64_t directory = ReadPackageWord(image + kModelPackageDirectoryWord);
    if (directory > size)
        return false;
    header->blobDirectory = image + directory;
    header->blobDirectorySize = size - directory;

    const qmx::data::KeyedTable::RowView row = qmx::data::KeyedTable::GetRow(root, 0);
    const qmx::data::KeyedTable::Value list = LookUp(root, row, kModelPackageEntryListKey);
    if (list.pointer != nullptr && (list.type >> 24) == kKindTable) {
        header->entryList = qmx::data::KeyedTable::FromData(list.pointer, list.size);
        if (header->entryList.block == nullptr)
            return false;
    }
    const qmx::data::KeyedTable::Value names = LookUp(root, row, kModelPackageNameIndexKey);
    if (names.pointer != nullptr && (names.type >> 24) >= kKindFirstBlob) {
        // The block's size word says how much is copied: it must fit the
        // image and hold the header and slots.
        if (names.size < qmx::data::NameIndexTable::kHeaderSize)
            return false;
        const auto* block = static_cast<const uint8_t*>(names.pointer);
        const uint64_t blockSize = ReadPackageWord(block + 12);
        if (blockSize > names.size)
            return false;
        header->nameIndex = qmx::data::NameIndexTable::FromData(block, blockSize);
        if (header->nameIndex.block == nullptr)
            return false;
        header->nameIndexSize = blockSize;
    }
    header->countWord = IntegerOf(root, row, kModelPackageCountKey, 0);
    return true;
}

void ModelPackageResource::Parse(GraphicsSetupContext* renderer)
{
    Build(renderer != nullptr ? renderer->GetDevice() : nullptr,
          renderer != nullptr ? renderer->GetModelDrawContext() : nullptr);
}

void ModelPackageResource::Build(qmgl::CGraphicsDevice* device, qmgl::CDrawContext* drawContext)
{
    if (!TakeImage())
        return;
    ModelPackageHeader header;
    if (!ReadHeader(image, size, &header)) {
        FreeImage();
        return;
    }
    ReleaseEntries();
    const uint64_t n = header.nameIndex.slotCount;
    void* memory = n > 0 ? m_allocator->AllocateAligned(n * sizeof(Entry), alignof(Entry), &kPackageTag) : nullptr;
    if (memory != nullptr) {
        m_entries = static_cast<Entry*>(memory);
        m_entriesEnd = m_entries + n;
        m_entryAllocator = m_allocator;
        for (uint64_t i = 0; i < n; ++i) {
            Entry* entry = ::new (&m_entries[i]) Entry{-1, nullptr, nullptr, nullptr};
            BuildEntry(header, static_cast<uint32_t>(i), device, drawContext, entry);
        }
    }
    CopyNameIndex(header);
    m_validEntryCount = 0;
    for (const Entry* entry = m_entries; entry != m_entriesEnd; ++entry)
        m_validEntryCount += entry->id >= 0 ? 1 : 0;
    FreeImage();
}

void ModelPackageResource::BuildEntry(const ModelPackageHeader& header, uint32_t row, qmgl::CGraphicsDevice* device,
                                      qmgl::CDrawContext* drawContext, Entry* entry)
{
    const qmx::data::KeyedTable& list = header.entryList;
    const qmx::data::KeyedTable::RowView cells = qmx::data::KeyedTable::GetRow(list, row);
    // A row outside the list leaves the entry null (id -1, not valid).
    if (cells.cells == nullptr)
        return;
    entry->id = IntegerOf(list, cells, kModelPackageCountKey, 0);
    const PackageRange model = BlobOf(header, IntegerOf(list, cells, kModelPackageModelKey, -1));
    if (model.data != nullptr) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(model.data, 0, model.size);
        entry->model = qmgl::LoadG1MModel(&stream, device, m_allocator, nullptr);
        if (entry->model != nullptr)
            TellBodySections(entry->id, *entry->model);
        if (entry->model != nullptr && drawContext != nullptr)
            drawContext->BindModelShaders(entry->model, false);
    }
    const PackageRange textures = BlobOf(header, IntegerOf(list, cells, kModelPackageTextureKey, -1));
    if (textures.data != nullptr && device != nullptr) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(textures.data, 0, textures.size);
        entry->textures = device->CreateTextureFromG1T(&stream);
        for (uint32_t i = 0; entry->textures != nullptr && i < entry->textures->GetCount(); ++i) {
            qmgl::S_TEXTURE* texture = entry->textures->GetTexture(i);
            if (texture != nullptr)
                texture->mipBias = kModelPackageMipBias;
        }
    }
    // Morph targets belong to the entry's model: without one there is nothing to morph.
    const PackageRange morphs = BlobOf(header, IntegerOf(list, cells, kModelPackageMorphKey, -1));
    if (morphs.data != nullptr && entry->model != nullptr) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(morphs.data, 0, morphs.size);
        entry->morphs = qmgl::LoadG1H(&stream, entry->model, device, m_allocator, nullptr, false);
    }
}

PackageRange ModelPackageResource::GetEntryBlob(const ModelPackageHeader& header, uint32_t row, uint32_t keyHash)
{
    const qmx::data::KeyedTable::RowView cells = qmx::data::KeyedTable::GetRow(header.entryList, row);
    if (cells.cells == nullptr)
        return PackageRange{};
    return BlobOf(header, IntegerOf(header.entryList, cells, keyHash, -1));
}

void ModelPackageResource::CopyNameIndex(const ModelPackageHeader& header)
{
    if (header.nameIndex.block == nullptr)
        return;
    auto* copy = static_cast<uint8_t*>(m_allocator->AllocateAligned(header.nameIndexSize, 16, &kPackageTag));
    if (copy == nullptr)
        return;
    std::memcpy(copy, header.nameIndex.block, header.nameIndexSize);
    if (m_nameIndexCopy != nullptr)
        m_nameIndexAllocator->Free(m_nameIndexCopy);
    m_nameIndexCopy = copy;
    m_nameIndexAllocator = m_allocator;
    m_nameIndex = qmx::data::NameIndexTable::FromData(copy, header.nameIndexSize);
}

void ModelPackageResource::ReleaseEntries()
{
    if (m_entries == nullptr)
        return;
    for (Entry* entry = m_entriesEnd; entry != m_entries;) {
        --entry;
        if (entry->morphs != nullptr)
            entry->morphs->ReleaseReference();
        if (entry->textures != nullptr)
            entry->textures->ReleaseReference();
        if (entry->model != nullptr)
            entry->model->ReleaseReference();
    }
    m_entryAllocator->Free(m_entries);
    m_entries = nullptr;
    m_entriesEnd = nullptr;
    m_validEntryCount = 0;
}

}  // namespace System
