#include "game/stage/model/stage_model_node.h"

#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "system/resource/package_view.h"

namespace Stage {
namespace {

using qmx::data::KeyedTable;
using qmx::data::NameIndexTable;

// The row count sits in the table header, after the entry count.
constexpr uint64_t kRowCountOffset = 24;

uint32_t ReadWord(const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

uint32_t Kind(uint32_t type)
{
    return type >> 24;
}

class HashKey {
public:
    explicit HashKey(uint32_t hash) : m_words{2u << 24, hash}, m_hash(hash) {}
    KeyedTable::Key Get() const { return KeyedTable::Key{m_words, m_hash}; }

private:
    uint32_t m_words[2];
    uint32_t m_hash;
};

KeyedTable::EntryRef FindColumn(const KeyedTable& table, uint32_t hash)
{
    return KeyedTable::MakeEntryRef(KeyedTable::FindEntry(table, HashKey(hash).Get()));
}

KeyedTable::Value ReadRoot(const KeyedTable::RowView& root, const KeyedTable& table, uint32_t hash)
{
    return KeyedTable::GetValue(root, FindColumn(table, hash));
}

// A table view over a nested table value; the rows must fit in the block.
bool ReadTableView(const KeyedTable::Value& value, StageTableView* view)
{
    if (value.pointer == nullptr || Kind(value.type) != 0x40)
        return false;
    const KeyedTable table = KeyedTable::FromData(value.pointer, value.size);
    if (table.block == nullptr)
        return false;
    const uint32_t rows = ReadWord(table.block + kRowCountOffset);
    const uint64_t rowBytes = uint64_t{table.cellsPerRow} * 4;
    if (rowBytes == 0 || table.cellAreaOffset > table.size ||
        uint64_t{rows} > (table.size - table.cellAreaOffset) / rowBytes)
        return false;
    view->table = table;
    view->rowCount = rows;
    view->rowSize = static_cast<uint32_t>(rowBytes);
    return true;
}

bool ReadNames(const KeyedTable::Value& value, NameIndexTable* names, qmx::data::ByteRange* strings)
{
    if (value.pointer == nullptr || Kind(value.type) < 0x80)
        return false;
    const NameIndexTable table = NameIndexTable::FromData(value.pointer, value.size);
    if (table.block == nullptr)
        return false;
    if (!System::GetNameIndexStrings(table, strings))
        return false;
    *names = table;
    return true;
}

// A record of at least `size` bytes in `column` of `row`, or null.
const void* ReadRecord(const StageTableView& view, const KeyedTable::EntryRef& column, uint32_t row, uint64_t size)
{
    if (row >= view.rowCount)
        return nullptr;
    const KeyedTable::Value value = KeyedTable::GetValue(KeyedTable::GetRow(view.table, row), column);
    if (value.pointer == nullptr || value.size < size || (value.type & 0x00FFFFFFu) * uint64_t{4} < size)
        return nullptr;
    if (reinterpret_cast<uintptr_t>(value.pointer) % alignof(uint32_t) != 0)
        return nullptr;
    return value.pointer;
}

NameIndexTable::Result FindName(const NameIndexTable& table, const qmx::data::ByteRange& strings,
                                std::string_view name)
{
    const NameIndexTable::Compare compare{&NameIndexTable::CompareEntry, &strings};
    return NameIndexTable::Find(table, qmx::data::Name{name.data(), name.size()}, compare);
}

}  // namespace

StageModelDataResource::graphics_data_builder::~graphics_data_builder() = default;

qmgl::CG1MModel* StageModelDataResource::graphics_data_builder::BuildModel(const uint8_t*, uint64_t)
{
    return nullptr;
}

qmgl::CTextureSet* StageModelDataResource::graphics_data_builder::BuildTexture(const uint8_t*, uint64_t)
{
    return nullptr;
}

StageModelNode::~StageModelNode()
{
    if (m_ownsPairs)
        ReleaseModels(TakeModelArray());
}

StageModelNode::OwnedModels StageModelNode::TakeModelArray()
{
    if (!m_ownsPairs)
        return OwnedModels{};
    m_ownsPairs = false;
    return OwnedModels{m_pairs, m_pairCount, m_allocator, m_sharedTexture};
}

void StageModelNode::ReleaseModels(const OwnedModels& models)
{
    for (uint32_t i = 0; i < models.pairCount; ++i) {
        StageModelResourcePair& pair = models.pairs[i];
        if (pair.model != nullptr)
            pair.model->ReleaseReference();
        // The shared texture is released once, below.
        if (pair.texture != nullptr && pair.texture != models.sharedTexture)
            pair.texture->ReleaseReference();
    }
    if (models.sharedTexture != nullptr)
        models.sharedTexture->ReleaseReference();
    if (models.pairs != nullptr && models.allocator != nullptr)
        models.allocator->Free(models.pairs);
}

void StageModelNode::BuildModels(const uint8_t* package, uint64_t size,
                                 StageModelDataResource::graphics_data_builder* builder,
                                 qmgl::IMemoryAllocator* allocator)
{
    if (m_ownsPairs) {
        ReleaseModels(TakeModelArray());
        m_pairs = nullptr;
        m_pairCount = 0;
        m_allocator = nullptr;
        m_sharedTexture = nullptr;
    }
    if (m_modelTable.rowCount == 0 || m_modelCount <= 0 || builder == nullptr || allocator == nullptr)
        return;
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(m_modelCount)} * sizeof(StageModelResourcePair);
    static constexpr qmgl::S_ALLOCATION_TAG kTag{System::kPackageTagCategory, 0};
    auto* pairs = static_cast<StageModelResourcePair*>(allocator->AllocateAligned(bytes, 16, &kTag));
    if (pairs == nullptr)
        return;
    std::memset(pairs, 0, bytes);
    m_pairs = pairs;
    m_pairCount = 0;
    m_sharedTexture = nullptr;
    m_allocator = allocator;
    m_ownsPairs = true;

    System::PackageView view;
    if (!System::PackageView::Open(&view, package, size) || !System::PackageView::HasNameIndex(view))
        return;
    const System::PackageView::Element shared = System::PackageView::GetElement(view, 0);
    if (shared.view == nullptr)
        return;
    const System::PackageRange sharedModel = System::PackageView::GetFirstFile(shared);
    const System::PackageRange sharedTexture = System::PackageView::GetSecondFile(shared);
    if (sharedModel.data == nullptr && sharedTexture.data != nullptr)
        m_sharedTexture = builder->BuildTexture(sharedTexture.data, sharedTexture.size);

    const uint32_t capacity = static_cast<uint32_t>(m_modelCount);
    for (uint32_t row = 0; row < m_modelTable.rowCount && m_pairCount < capacity; ++row) {
        const ModelRow model = GetModelRow(row);
        if (model.record == nullptr || model.record->modelIndex < 0)
            continue;
        StageModelResourcePair& pair = pairs[m_pairCount++];
        const System::PackageView::Element element = System::PackageView::FindElement(view, GetRowName(row));
        if (element.view == nullptr)
            continue;
        const System::PackageRange modelFile = System::PackageView::GetFirstFile(element);
        const System::PackageRange textureFile = System::PackageView::GetSecondFile(element);
        if (modelFile.data != nullptr)
            pair.model = builder->BuildModel(modelFile.data, modelFile.size);
        if (textureFile.data != nullptr)
            pair.texture = builder->BuildTexture(textureFile.data, textureFile.size);
        else
            pair.texture = m_sharedTexture;
    }
}

void StageModelNode::ClearViews()
{
    m_modelTable = StageTableView{};
    m_instanceTable = StageTableView{};
    m_modelNames = NameIndexTable{};
    m_modelNameStrings = qmx::data::ByteRange{};
    m_instanceNames = NameIndexTable{};
    m_instanceNameStrings = qmx::data::ByteRange{};
    m_modelCount = 0;
    m_instanceMap = nullptr;
    m_instanceMapCount = 0;
    m_instanceRowsWithRecords = 0;
    m_transforms = nullptr;
    m_transformCount = 0;
    m_modelRecordColumn = KeyedTable::EntryRef{};
    m_modelNameColumn = KeyedTable::EntryRef{};
    m_markerColumn = KeyedTable::EntryRef{};
    m_instanceRecordColumn = KeyedTable::EntryRef{};
    m_next = nullptr;
}

void StageModelNode::Reset()
{
    ClearViews();
    if (m_ownsPairs)
        ReleaseModels(TakeModelArray());
    m_pairs = nullptr;
    m_pairCount = 0;
    m_allocator = nullptr;
    m_sharedTexture = nullptr;
}

void StageModelNode::Parse(const uint8_t* image, uint64_t size)
{
    if (m_modelTable.rowCount > 0)
        ClearViews();
    const KeyedTable root = KeyedTable::FromData(image, size);
    if (root.block == nullptr)
        return;
    const KeyedTable::RowView row = KeyedTable::GetRow(root, 0);
    ReadTableView(ReadRoot(row, root, kModelTableKey), &m_modelTable);
    ReadTableView(ReadRoot(row, root, kInstanceTableKey), &m_instanceTable);
    ReadNames(ReadRoot(row, root, kModelNamesKey), &m_modelNames, &m_modelNameStrings);
    ReadNames(ReadRoot(row, root, kInstanceNamesKey), &m_instanceNames, &m_instanceNameStrings);
    const KeyedTable::Value map = ReadRoot(row, root, kInstanceMapKey);
    if (map.pointer != nullptr && Kind(map.type) == 0x12 &&
        reinterpret_cast<uintptr_t>(map.pointer) % alignof(uint32_t) == 0) {
        m_instanceMap = static_cast<const uint32_t*>(map.pointer);
        m_instanceMapCount = map.type & 0x00FFFFFFu;
    }
    const KeyedTable::Value count = ReadRoot(row, root, kModelCountKey);
    if (count.pointer != nullptr && Kind(count.type) == 0x02 && count.size >= 4)
        m_modelCount = static_cast<int32_t>(ReadWord(static_cast<const uint8_t*>(count.pointer)));
    const KeyedTable::Value transforms = ReadRoot(row, root, kTransformsKey);
    if (transforms.pointer != nullptr && Kind(transforms.type) >= 0x80 &&
        reinterpret_cast<uintptr_t>(transforms.pointer) % alignof(float) == 0) {
        m_transforms = static_cast<const uint8_t*>(transforms.pointer);
        m_transformCount = (transforms.type & 0x00FFFFFFu) / kTransformRecordSize;
    }
    m_modelRecordColumn = FindColumn(m_modelTable.table, kRecordColumnKey);
    m_modelNameColumn = FindColumn(m_modelTable.table, kModelNameColumnKey);
    m_markerColumn = FindColumn(m_modelTable.table, kMarkerColumnKey);
    m_instanceRecordColumn = FindColumn(m_instanceTable.table, kRecordColumnKey);
    // Callers walk a model's range row by row and read each record: a range
    // may cover only rows that give one.
    m_instanceRowsWithRecords = 0;
    while (m_instanceRowsWithRecords < m_instanceTable.rowCount &&
           GetInstanceRow(m_instanceRowsWithRecords).record != nullptr)
        ++m_instanceRowsWithRecords;
}

StageModelNode::ModelRow StageModelNode::GetModelRow(uint32_t row) const
{
    const void* record = ReadRecord(m_modelTable, m_modelRecordColumn, row, sizeof(StageModelRecord));
    if (record == nullptr)
        return ModelRow{};
    return ModelRow{this, static_cast<const StageModelRecord*>(record), row};
}

StageModelNode::InstanceRow StageModelNode::GetInstanceRow(uint32_t row) const
{
    const void* record = ReadRecord(m_instanceTable, m_instanceRecordColumn, row, sizeof(StageInstanceRecord));
    if (record == nullptr)
        return InstanceRow{};
    return InstanceRow{this, static_cast<const StageInstanceRecord*>(record), row};
}

StageModelNode::ModelRow StageModelNode::FindModelRowByName(std::string_view name) const
{
    const NameIndexTable::Result found = FindName(m_modelNames, m_modelNameStrings, name);
    if (!NameIndexTable::IsFound(found) || found.entry > UINT32_MAX)
        return ModelRow{};
    return GetModelRow(static_cast<uint32_t>(found.entry));
}

StageModelNode::InstanceRow StageModelNode::FindInstanceByName(std::string_view name) const
{
    const NameIndexTable::Result found = FindName(m_instanceNames, m_instanceNameStrings, name);
    if (!NameIndexTable::IsFound(found))
        return InstanceRow{};
    const uint64_t value = m_instanceNames.hasValues ? *found.value : found.entry;
    // The map value and the row it gives both come from the file.
    if (m_instanceMap == nullptr || value >= m_instanceMapCount)
        return InstanceRow{};
    return GetInstanceRow(m_instanceMap[value]);
}

std::string_view StageModelNode::GetRowName(uint32_t row) const
{
    if (row >= m_modelTable.rowCount)
        return {};
    const KeyedTable::Value value = KeyedTable::GetValue(KeyedTable::GetRow(m_modelTable.table, row), m_modelNameColumn);
    const uint32_t length = value.type & 0x00FFFFFFu;
    if (value.pointer == nullptr || length == 0 || length > value.size)
        return {};
    return std::string_view(static_cast<const char*>(value.pointer), length - 1);
}

const StageMarkerRecord* StageModelNode::GetMarkerRecord(uint32_t row) const
{
    if (row >= m_modelTable.rowCount)
        return nullptr;
    const KeyedTable::Value value = KeyedTable::GetValue(KeyedTable::GetRow(m_modelTable.table, row), m_markerColumn);
    if (value.pointer == nullptr || value.size < sizeof(StageMarkerRecord) ||
        (value.type & 0x00FFFFFFu) < sizeof(StageMarkerRecord) ||
        reinterpret_cast<uintptr_t>(value.pointer) % alignof(float) != 0)
        return nullptr;
    return static_cast<const StageMarkerRecord*>(value.pointer);
}

bool StageModelNode::IsRowNamed(uint32_t row, std::string_view text) const
{
    return GetRowName(row) == text;
}

const StageModelResourcePair* StageModelNode::PairOf(int32_t modelIndex) const
{
    // The index comes from the file; the array holds at most the pairs built.
    if (m_pairs == nullptr || modelIndex < 0 || modelIndex >= m_modelCount ||
        static_cast<uint32_t>(modelIndex) >= m_pairCount)
        return nullptr;
    return &m_pairs[modelIndex];
}

const StageModelResourcePair* StageModelNode::GetModelPair(const StageModelRecord* record) const
{
    return record != nullptr ? PairOf(record->modelIndex) : nullptr;
}

const StageModelResourcePair* StageModelNode::GetModelPair(const StageInstanceRecord* record) const
{
    return record != nullptr ? PairOf(record->modelIndex) : nullptr;
}

bool StageModelNode::GetInstanceRange(const StageModelRecord* record, uint32_t* first, uint32_t* end) const
{
    if (record == nullptr || record->firstInstance < 0 || record->endInstance < record->firstInstance ||
        static_cast<uint32_t>(record->endInstance) > m_instanceRowsWithRecords)
        return false;
    *first = static_cast<uint32_t>(record->firstInstance);
    *end = static_cast<uint32_t>(record->endInstance);
    return true;
}

const StageTransformRecord* StageModelNode::GetTransform(uint32_t instanceRow) const
{
    if (m_transforms == nullptr || instanceRow >= m_transformCount)
        return nullptr;
    return reinterpret_cast<const StageTransformRecord*>(m_transforms + instanceRow * kTransformRecordSize);
}

void StageModelNode::SetModelArray(StageModelResourcePair* pairs, uint32_t pairCount,
                                   qmgl::IMemoryAllocator* allocator, qmgl::CTextureSet* sharedTexture)
{
    if (m_ownsPairs)
        ReleaseModels(TakeModelArray());
    m_pairs = pairs;
    m_pairCount = pairs != nullptr ? pairCount : 0;
    m_allocator = allocator;
    m_sharedTexture = sharedTexture;
}

}  // namespace Stage
